// The real meshcode program on inputs built to make the exact arithmetic and the cover hang, grow
// without bound or answer wrongly: long digit runs, long sum values, combs, tiny doubles,
// overlapping features and regions of no area. Each run is a child process with a time limit
// far above what the answer needs and far below what the fault took, and where memory is the
// fault, an address-space limit well below what it needed. MESHCODE names the program.
#include "tests/cli/scratch_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using mesh::cli::test::readAll;
using mesh::cli::test::writeAll;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Under AddressSanitizer the program reserves terabytes of address space for its shadow and runs
// several times slower: no address-space limit then, and ten times the time; the plain build holds
// the real limits.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif


using Directory = mesh::cli::test::ScratchDirectory;

struct Outcome {
    int status = -1; // the exit status, or 128 + the signal
    std::string out;
    std::string err;
    double seconds = 0;
};

// Runs meshcode in dir; a run past `limit` seconds is killed (status 128 + SIGKILL), so that a
// hang fails the test instead of holding it for minutes. addressSpace, when not zero, is the
// child's RLIMIT_AS in bytes.
constexpr double kLongInputSeconds = 30;

Outcome meshcode(const Directory& dir, const std::vector<std::string>& args, double limit = 5,
             rlim_t addressSpace = 0)
{
    const fs::path out = dir / ".out";
    const fs::path err = dir / ".err";
    if (kSanitized) {
        limit *= 10;
        addressSpace = 0;
    }
    const auto begin = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0)
            _exit(127);
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(o, 1);
        dup2(e, 2);
        if (addressSpace != 0) {
            const rlimit r{addressSpace, addressSpace};
            setrlimit(RLIMIT_AS, &r);
        }
        std::vector<char*> argv;
        std::string program = MESHCODE;
        argv.push_back(program.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    Outcome r;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (std::chrono::duration<double>(Clock::now() - begin).count() > limit) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    r.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = readAll(out);
    r.err = readAll(err);
    return r;
}

std::size_t lineCount(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

// A GeoJSON ring from [longitude, latitude] texts.
std::string ring(const std::vector<std::pair<std::string, std::string>>& points)
{
    std::string r = "[";
    for (const auto& [lon, lat] : points)
        r += (r.size() > 1 ? ",[" : "[") + lon + "," + lat + "]";
    return r + "]";
}

std::string square(double west, double south, double east, double north)
{
    const auto t = [](double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    };
    return ring({{t(west), t(south)}, {t(east), t(south)}, {t(east), t(north)}, {t(west), t(north)}, {t(west), t(south)}});
}

std::string feature(const std::string& type, const std::string& coordinates)
{
    return R"({"type":"Feature","properties":{},"geometry":{"type":")" + type + R"(","coordinates":)" + coordinates +
           "}}";
}

std::string collection(const std::vector<std::string>& features)
{
    std::string s = R"({"type":"FeatureCollection","features":[)";
    for (std::size_t i = 0; i < features.size(); ++i)
        s += (i ? "," : "") + features[i];
    return s + "]}";
}

// Level 3 cells are 1/80° wide and 1/120° high: a 1° square holds 9600 of them.
TEST(HostileExact, FeaturesAreUnitedAndEvenOddStaysInsideOnePolygon)
{
    const std::string a = square(139, 35, 140, 36);
    const std::string b = square(139.5, 35.5, 140.5, 36.5); // a quarter of a over a's north-east
    const std::string hole = square(139.25, 35.25, 139.75, 35.75);
    struct Case {
        const char* name;
        std::string json;
        std::size_t cells;
    };
    const Case cases[] = {
        {"two overlapping features", collection({feature("Polygon", "[" + a + "]"), feature("Polygon", "[" + b + "]")}),
         16800},
        {"a multipolygon whose parts overlap", feature("MultiPolygon", "[[" + a + "],[" + b + "]]"), 16800},
        {"one polygon's hole is cut out", feature("Polygon", "[" + a + "," + hole + "]"), 7200},
        {"another feature fills that hole",
         collection({feature("Polygon", "[" + a + "," + hole + "]"), feature("Polygon", "[" + hole + "]")}), 9600},
        {"the same feature twice", collection({feature("Polygon", "[" + a + "]"), feature("Polygon", "[" + a + "]")}),
         9600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Directory dir;
        dir.write("area.json", c.json);
        const Outcome r = meshcode(dir, {"cover", "--level=3", "--geojson=area.json"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(lineCount(r.out), c.cells);
    }
}

TEST(HostileExact, LongInputsAreAnsweredInBoundedTimeAndMemory)
{
    // H2: zeros after the last digit cost one pass.
    const std::string zeros100k(100000, '0');
    // H4: a comb of 100 teeth from 10° N to 60° N over 120°–180° E: 404 vertices, millions of
    // level 6 cells; refused at the first rows that pass the limit.
    std::vector<std::pair<std::string, std::string>> comb;
    for (int t = 0; t < 100; ++t) {
        const std::string w = std::to_string(120 + t * 0.6);
        const std::string e = std::to_string(120 + t * 0.6 + 0.3);
        comb.insert(comb.end(), {{w, "10"}, {w, "60"}, {e, "60"}, {e, "10.5"}});
    }
    comb.insert(comb.end(), {{"180", "10.5"}, {"180", "9.9"}, {"120", "9.9"}, {"120", "10"}});
    // H5: one vertex at the smallest double, 2^-1074, written out exactly (1074 decimals): 100,000
    // vertices on a circle of 0.3°, and a spike down to the equator.
    std::vector<std::pair<std::string, std::string>> circle;
    for (int k = 0; k < 100000; ++k) {
        const double a = 2 * 3.141592653589793 * k / 100000;
        std::ostringstream lon, lat;
        lon.precision(17);
        lat.precision(17);
        lon << 139.5 + 0.3 * std::cos(a);
        lat << 35.5 + 0.3 * std::sin(a);
        circle.push_back({lon.str(), lat.str()});
        if (k == 0)
            circle.push_back({"139.8", "0." + std::string(323, '0') + "4940656458412465441765687928682213723650598026143247644255856825006755072702087518652998363616359923797965646954457177309266567103559397963987747960107818781263007131903114045278458171678489821036887186360569987307230500063874091535649843873124733972731696151400317153853980741262385655911710266585566867681870395603106249319452715914924553293054565444011274801297099995419319894090804165633245247571478690147267801593552386115501348035264934720193790268107107491703332226844753335720832431936092382893458368060106011506169809753078342277318329247904982524730776375927247874656084778203734469699533647017972677717585125660551199131504891101451037862738167250955837389733598993664809941164205702637090279242767544565229087538682506419718265533447265625"});
    }
    circle.push_back(circle.front());
    // The same spike to 0° N crosses the same cells of the area: the tiny double's digits must
    // not change an answer.
    std::vector<std::pair<std::string, std::string>> zeroed = circle;
    zeroed[1].second = "0";
    // H3: 200,000 rows in as many level 6 cells, one value with a thousand decimals.
    std::string rows = "lat,lon,v\n";
    for (int i = 0; i < 200000; ++i) {
        const double lat = 35.0005 + (i / 500) * 0.0011;
        const double lon = 139.0005 + (i % 500) * 0.0016;
        std::ostringstream row;
        row.precision(10);
        row << lat << "," << lon << "," << (i == 777 ? "1e-1000" : "1") << "\n";
        rows += row.str();
    }
    // The same rows with a whole number of 300,000 zeros: its text is written in one pass, not
    // by dividing a 300,000-digit integer by ten again and again.
    std::string wholeRows = rows;
    wholeRows.replace(wholeRows.find("1e-1000"), 7, "53" + std::string(300000, '0'));

    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> args;
        int status;
        std::string expect; // in standard output, or in standard error when the status is not 0
        std::vector<std::string> same; // when given: a run whose standard output it equals
    };
    const Case cases[] = {
        {"H2 a box side with 100,000 trailing zeros", {},
         {"cover", "--level=3", "--bbox=35.5" + zeros100k + ",139.5,35.51,139.52"}, 0, "533924",
         {"cover", "--level=3", "--bbox=35.5,139.5,35.51,139.52"}},
        {"H2 a GeoJSON coordinate with 100,000 trailing zeros",
         {{"zeros.json", feature("Polygon", "[" + ring({{"139.5" + zeros100k, "35.5"}, {"139.52", "35.5"},
                                                          {"139.52", "35.51"}, {"139.5", "35.51"}}) + "]")}},
         {"cover", "--level=3", "--geojson=zeros.json"}, 0, "533924",
         {"cover", "--level=3", "--bbox=35.5,139.5,35.51,139.52"}},
        {"H3 one sum value of a thousand decimals among 200,000 cells", {{"sums.csv", rows}},
         {"count", "--lang=en", "-H", "--lat=lat", "--lon=lon", "--sum=v", "--level=6", "sums.csv"}, 0,
         ",1,0." + std::string(999, '0') + "1\n", {}},
        {"H3 one sum value of 300,000 zeros among 200,000 cells", {{"sums.csv", wholeRows}},
         {"count", "--lang=en", "-H", "--lat=lat", "--lon=lon", "--sum=v", "--level=6", "sums.csv"}, 0,
         ",1,53" + std::string(300000, '0') + "\n", {}},
        {"H4 a comb past --max-cells", {{"comb.json", feature("Polygon", "[" + ring(comb) + "]")}},
         {"cover", "--lang=en", "--level=6", "--max-cells=1000", "--geojson=comb.json"}, 2,
         "more than --max-cells=1000 cells", {}},
        {"H5 one vertex at the smallest double among 100,000",
         {{"tiny.json", feature("Polygon", "[" + ring(circle) + "]")},
          {"zero.json", feature("Polygon", "[" + ring(zeroed) + "]")}},
         {"cover", "--level=3", "--geojson=tiny.json"}, 0, "5339", {"cover", "--level=3", "--geojson=zero.json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Directory dir;
        for (const auto& [name, text] : c.files)
            dir.write(name, text);
        // A quarter of what the comb needed before it was refused (1.07 GB). The time allowed is
        // far above what these take (a second or two, more on a loaded machine) and far below the
        // minutes they took before.
        const Outcome r = meshcode(dir, c.args, kLongInputSeconds, rlim_t{256} << 20);
        EXPECT_LT(r.seconds, kSanitized ? 10 * kLongInputSeconds : kLongInputSeconds);
        EXPECT_EQ(r.status, c.status) << r.err.substr(0, 400);
        if (r.status != c.status)
            continue;
        EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.expect), std::string::npos) << r.err.substr(0, 400);
        if (!c.same.empty()) {
            EXPECT_EQ(r.out, meshcode(dir, c.same).out);
        }
    }
}

TEST(HostileExact, TheLongSumValueIsExactInItsOwnCellAndLeavesTheOthersShort)
{
    Directory dir;
    // 900000000000000000 is near the machine integer's top: the sum that takes decimals after it
    // must rescale it exactly.
    dir.write("in.csv", "35.5,139.5,1e-1000\n35.5,139.5,2\n35.6,139.6,900000000000000000\n35.6,139.6,0.00001\n"
                        "35.7,139.7,3\n35.8,139.8,1e5\n35.8,139.8,3\n35.9,139.9,-2.5e3\n");
    const Outcome r = meshcode(dir, {"count", "--level=3", "--decimal", "--sum=3", "in.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "code,count,sum3\n53392400,2,2." + std::string(999, '0') + "1\n53393428,2,900000000000000000.00001\n"
                     "53394546,1,3\n53395664,2,100003\n53396782,1,-2500\n");
}

TEST(HostileExact, ARegionOfNoAreaCoversNothing)
{
    const std::string shell = square(139, 35, 140, 36);
    const std::string spiked =
        ring({{"139", "35"}, {"140", "35"}, {"140", "35.5"}, {"141.3", "35.77"}, {"140", "35.5"}, {"140", "36"},
              {"139", "36"}, {"139", "35"}});
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string json;
        std::size_t cells;
    };
    const Case cases[] = {
        {"a box of no area", {"--level=6", "--bbox=35.68,139.76,35.68,139.76"}, "", 0},
        {"a box that is a line inside cells", {"--level=6", "--bbox=35.68,139.76,35.68,139.77"}, "", 0},
        // Rows 34252.8 to 34262.4 of 1/960°, columns 25446.4 to 25452.8 of 1/640°: 11 × 7.
        {"a box with area, as before", {"--level=6", "--bbox=35.68,139.76,35.69,139.77"}, "", 77},
        {"a ring out and back", {"--level=6"},
         feature("Polygon", "[" + ring({{"139", "35"}, {"140", "35"}, {"139", "35"}, {"139", "35"}}) + "]"), 0},
        {"a hole equal to its shell", {"--level=3"}, feature("Polygon", "[" + shell + "," + shell + "]"), 0},
        {"a spike of no width adds no cell", {"--level=3"}, feature("Polygon", "[" + spiked + "]"), 9600},
        {"the spike through a cell the area has", {"--level=3"},
         feature("Polygon", "[" + ring({{"139", "35"}, {"140", "35"}, {"140", "35.5"}, {"139.5", "35.5"}, {"140", "35.5"},
                                        {"140", "36"}, {"139", "36"}, {"139", "35"}}) + "]"),
         9600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Directory dir;
        std::vector<std::string> args = {"cover"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        if (!c.json.empty()) {
            dir.write("area.json", c.json);
            args.push_back("--geojson=area.json");
        }
        const Outcome r = meshcode(dir, args);
        ASSERT_EQ(r.status, 0) << r.err;
        if (c.cells == 0) {
            EXPECT_EQ(r.out.find_first_of("0123456789"), std::string::npos) << r.out.substr(0, 200);
        } else {
            EXPECT_EQ(lineCount(r.out), c.cells);
        }
    }
}

} // namespace
