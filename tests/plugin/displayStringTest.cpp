// displayString and the host-call check diagnostic.
#include "plugin/displayString.h"

#include "base/output.h"
#include "plugin/hostCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks two kinds of diagnostic where they come out: formatted messages through an output
// observer, and failed statuses through captured stderr. The helper here registers its observer,
// runs the callback and unregisters before returning, because the observer writes to a local
// vector. It takes a plain function pointer, so a lambda passed to it cannot capture anything.
std::vector<std::string> infoLinesOf(void (*show)())
{
    std::vector<std::string> lines;
    int id = vnhost::output::addObserver([&](vnhost::output::Kind kind, const std::string& text) {
        if (kind == vnhost::output::Kind::Info)
            lines.push_back(text);
    });
    show();
    vnhost::output::removeObserver(id);
    return lines;
}

TEST(DisplayString, FormatsPrintfStyle)
{
    auto lines
        = infoLinesOf([] { displayString("unable register node %s (%d)", "vnSkinCluster", 8); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "unable register node vnSkinCluster (8)");
}

TEST(DisplayString, CutsLongOutputAt254Characters)
{
    auto lines = infoLinesOf([] { displayString("%s", std::string(300, 'x').c_str()); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string(254, 'x'));
    // Exactly 254 characters come through whole, which fixes the limit at the text itself, without
    // a terminator.
    lines = infoLinesOf([] { displayString("%s", std::string(254, 'y').c_str()); });
    EXPECT_EQ(lines[0], std::string(254, 'y'));
}

TEST(HostCheck, ReportsFileLineAndStatus)
{
    testing::internal::CaptureStderr();
    // Only the last path component is expected in the text, so the folders given here must
    // disappear.
    reportApiError(MStatus::kInvalidParameter, "/some/folder/pluginMain.cpp", 42);
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_EQ(text,
        "\nAPI error detected in pluginMain.cpp at line 42\n"
        "(kInvalidParameter): Object is incompatible with this method\n");
}

// The flag is set after the macro, so it tells an early return from a run to the end, which the
// status alone would not prove.
MStatus checkedCall(MStatus status, bool* reachedEnd)
{
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    *reachedEnd = true;
    return MStatus::kSuccess;
}

TEST(HostCheck, ReturnsTheFailedStatusAndPassesSuccess)
{
    bool reachedEnd = false;
    testing::internal::CaptureStderr();
    EXPECT_EQ(checkedCall(MStatus::kNotFound, &reachedEnd), MStatus::kNotFound);
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(reachedEnd);
    // The line number is left open because it shifts whenever this source is edited.
    EXPECT_NE(text.find("API error detected in displayStringTest.cpp at line "), std::string::npos);

    testing::internal::CaptureStderr();
    // The flag is still false from the failed call, so finding it true afterwards is due to this
    // call.
    EXPECT_EQ(checkedCall(MStatus::kSuccess, &reachedEnd), MStatus::kSuccess);
    EXPECT_TRUE(reachedEnd);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
