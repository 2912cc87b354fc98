// The check-box rule of the in-memory window: a change runs the handler before it returns.
#include "ui/memory_form.h"

#include <gtest/gtest.h>

namespace mesh {
namespace {

TEST(MemoryForm, HandlerRunsOnEveryChangeAndOnlyThen)
{
    MemoryForm form;
    std::vector<std::pair<Box, bool>> runs;
    form.onBoxClick = [&](Box b) { runs.emplace_back(b, form.checked(b)); };

    EXPECT_TRUE(form.checked(Box::CHK1));
    EXPECT_TRUE(form.checked(Box::CHK2));
    form.setChecked(Box::CHK2, true); // already ticked: nothing runs
    EXPECT_TRUE(runs.empty());
    form.setChecked(Box::CHK2, false);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], std::make_pair(Box::CHK2, false)); // the handler sees the new state
    form.setChecked(Box::CHK2, false);
    EXPECT_EQ(runs.size(), 1u);
    form.click(Box::CHK1);
    form.click(Box::CHK1);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[2], std::make_pair(Box::CHK1, true));
}

TEST(MemoryForm, NestedChangeFromAHandlerRunsInsideTheOuterAssignment)
{
    MemoryForm form;
    std::vector<std::string> order;
    form.onBoxClick = [&](Box b) {
        order.push_back(b == Box::CHK1 ? "CHK1" : "CHK2");
        if (b == Box::CHK1)
            form.setChecked(Box::CHK2, false);
        order.push_back(b == Box::CHK1 ? "/CHK1" : "/CHK2");
    };
    form.setChecked(Box::CHK1, false);
    EXPECT_EQ(order, (std::vector<std::string>{"CHK1", "CHK2", "/CHK2", "/CHK1"}));
}

} // namespace
} // namespace mesh
