// Jobs processed by worker threads and written in the order they were handed in, with a fixed
// number in flight, so that memory stays flat however long the input is.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace mesh::cli {

// Job: default-constructible, with clear() that empties it for reuse. The caller acquires a job,
// fills it and submits it, one job at a time and in that order; each job is processed by one
// worker, then written by one writer thread, strictly in the order of submission, whichever
// worker finishes first. With no worker threads, submit() processes and writes the job at once
// in the caller's thread.
template <class Job>
class OrderedPipeline {
public:
    using Process = std::function<void(Job&)>;
    using Write = std::function<void(Job&)>;

    // makeWorker is called once per thread (once in all with no threads), so each worker can
    // keep its own state.
    OrderedPipeline(unsigned threads, const std::function<Process()>& makeWorker, Write write)
        : write_(std::move(write)), slots_(threads == 0 ? 1 : 2 * threads + 2), states_(slots_.size(), State::Free)
    {
        if (threads == 0) {
            inline_ = makeWorker();
            return;
        }
        for (unsigned i = 0; i < threads; ++i)
            workers_.emplace_back([this, w = makeWorker()] { work(w); });
        writerThread_ = std::thread([this] { writeInOrder(); });
    }
    OrderedPipeline(const OrderedPipeline&) = delete;
    OrderedPipeline& operator=(const OrderedPipeline&) = delete;
    ~OrderedPipeline() { finish(); }

    // A cleared job to fill; waits while every slot is in flight.
    Job& acquire()
    {
        std::unique_lock lock(mutex_);
        const std::size_t i = acquired_ % slots_.size();
        changed_.wait(lock, [&] { return states_[i] == State::Free; });
        states_[i] = State::Filling;
        ++acquired_;
        Job& job = slots_[i];
        job.clear();
        return job;
    }

    // Hands on the job that acquire() returned last.
    void submit(Job& job)
    {
        const std::size_t i = static_cast<std::size_t>(&job - slots_.data());
        if (inline_) {
            inline_(job);
            write_(job);
            std::lock_guard lock(mutex_);
            states_[i] = State::Free;
            ++submitted_;
            ++written_;
            return;
        }
        std::lock_guard lock(mutex_);
        states_[i] = State::Ready;
        ++submitted_;
        changed_.notify_all();
    }

    // Waits until every job submitted so far is written (what is written next comes after them).
    void drain()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return written_ == submitted_; });
    }

    // Waits until every submitted job is written, and ends the threads.
    void finish()
    {
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            stopping_ = true;
            changed_.notify_all();
        }
        for (std::thread& t : workers_)
            t.join();
        if (writerThread_.joinable())
            writerThread_.join();
    }

private:
    enum class State { Free, Filling, Ready, Working, Done };

    void work(const Process& process)
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return worked_ < submitted_ || stopping_; });
            if (worked_ == submitted_)
                return; // stopping, and nothing left
            const std::size_t i = worked_++ % slots_.size();
            states_[i] = State::Working;
            lock.unlock();
            process(slots_[i]);
            lock.lock();
            states_[i] = State::Done;
            changed_.notify_all();
        }
    }

    void writeInOrder()
    {
        std::unique_lock lock(mutex_);
        for (std::uint64_t seq = 0;; ++seq) {
            const std::size_t i = seq % slots_.size();
            changed_.wait(lock, [&] {
                return (seq < submitted_ && states_[i] == State::Done) || (stopping_ && seq == submitted_);
            });
            if (seq == submitted_)
                return;
            lock.unlock();
            write_(slots_[i]);
            lock.lock();
            states_[i] = State::Free;
            ++written_;
            changed_.notify_all();
        }
    }

    Write write_;
    std::vector<Job> slots_;
    std::vector<State> states_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t acquired_ = 0;
    std::uint64_t submitted_ = 0;
    std::uint64_t worked_ = 0;
    std::uint64_t written_ = 0;
    bool stopping_ = false;
    Process inline_;
    std::vector<std::thread> workers_;
    std::thread writerThread_;
};

} // namespace mesh::cli
