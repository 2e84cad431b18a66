// The screen gallery's folder, names and index, in a gallery of the test's
// own (KEY_TEST_BIN_DIR pointed at a bin/ in the test's board).
#include "gallery.h"
#include "temp_board.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace keytest;

namespace {

constexpr const char* kScreenPng = "/usr/local/share/zol/image/overlay_bg.png";
// A readable picture of 50 x 25, which add() refuses for its size alone.
constexpr const char* kSmallPng = "/usr/local/share/zol/image/keybattery_07.png";

// Gives each test an empty gallery of its own. The gallery's folder lies beside the bin folder, so
// pointing the variable at /build/bin puts it at /build/gallery. Only /build is made here; the
// gallery folder is left for add() to make.
class Gallery : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* bin = getenv("KEY_TEST_BIN_DIR");
        // The environment belongs to the whole process, so the old value is kept and TearDown()
        // puts it back for the tests that follow.
        savedBin_ = bin != nullptr ? bin : "";
        setenv("KEY_TEST_BIN_DIR", board.path("/build/bin").c_str(), 1);
        mkdir(board.path("/build").c_str(), 0755);
    }
    void TearDown() override { setenv("KEY_TEST_BIN_DIR", savedBin_.c_str(), 1); }

    std::string index() const { return board.read("/build/gallery/index.html"); }

    TempBoard board;
    std::string savedBin_;
};

struct NameCase {
    gallery::Shot shot;
    const char* why;  // part of the reason, "" when the shot is good
};

TEST_F(Gallery, NamesAreAreaPageAndStateInLowerCaseWords)
{
    // The refused rows break one rule each, so the reason found can be tied to it: an unknown
    // area, a missing part, a capital, an empty word, an underscore, a digit, a caption that is
    // empty or has two lines, a state of -2. kNoUiState is accepted in place of a state number.
    const NameCase cases[] = {
        {{"status-lockscreen-plain", 29, "Not charging"}, ""},
        {{"climate-timer-set-monday", gallery::kNoUiState, "A timer"}, ""},
        {{"parking-main-ready", 0, "Ready"}, ""},
        {{"garage-lockscreen-plain", 29, "x"}, "<area>-<page>-<state>"},
        {{"status-lockscreen", 29, "x"}, "<area>-<page>-<state>"},
        {{"status-Lockscreen-plain", 29, "x"}, "lower-case words"},
        {{"status-lockscreen--plain", 29, "x"}, "lower-case words"},
        {{"status-lockscreen-plain-", 29, "x"}, "lower-case words"},
        {{"status-lock_screen-plain", 29, "x"}, "lower-case words"},
        {{"status-lockscreen-plain2", 29, "x"}, "lower-case words"},
        {{"status-lockscreen-plain", 29, ""}, "one line"},
        {{"status-lockscreen-plain", 29, "two\nlines"}, "one line"},
        {{"status-lockscreen-plain", -2, "x"}, "numbered -2"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.shot.name);
        const std::string why = gallery::checkShot(c.shot);
        if (*c.why == '\0') {
            // A good shot must give no reason at all, while for a bad one a part of the reason is
            // enough.
            EXPECT_EQ("", why);
        } else {
            EXPECT_NE(std::string::npos, why.find(c.why)) << why;
        }
    }
}

TEST_F(Gallery, AShotGoesInWithItsStateAndCaptionGroupedByArea)
{
    // The shots go in out of order on purpose. The index has to list status before climate, and
    // within status init before plain, though init was added last.
    ASSERT_TRUE(gallery::add({"status-lockscreen-plain", 29, "Not <charging> & locked"}, board.path(kScreenPng)));
    ASSERT_TRUE(gallery::add({"climate-main-off", gallery::kNoUiState, "Climate off"}, board.path(kScreenPng)));
    ASSERT_TRUE(gallery::add({"status-lockscreen-init", 29, "Initialising"}, board.path(kScreenPng)));
    EXPECT_EQ(board.read(kScreenPng), board.read("/build/gallery/status-lockscreen-plain.png"));
    const std::string html = index();
    const size_t status = html.find("<h2>status</h2>");
    const size_t climate = html.find("<h2>climate</h2>");
    ASSERT_NE(std::string::npos, status);
    ASSERT_NE(std::string::npos, climate);
    // An area without shots gets no heading.
    EXPECT_EQ(std::string::npos, html.find("<h2>parking</h2>"));
    EXPECT_LT(status, html.find("status-lockscreen-init.png"));
    EXPECT_LT(html.find("status-lockscreen-init.png"), html.find("status-lockscreen-plain.png"));
    EXPECT_LT(html.find("status-lockscreen-plain.png"), climate);
    EXPECT_LT(climate, html.find("climate-main-off.png"));
    // The caption's angle brackets and ampersand are escaped, so they show as text and cannot
    // break the page.
    EXPECT_NE(std::string::npos, html.find("UI state 29<br>Not &lt;charging&gt; &amp; locked"));
    EXPECT_NE(std::string::npos, html.find("no UI state<br>Climate off"));

    // A shot taken again replaces the old one.
    ASSERT_TRUE(gallery::add({"status-lockscreen-plain", 29, "Plain"}, board.path(kScreenPng)));
    // The escaped bracket was only in the first caption, so its absence shows that the old entry
    // went and was not merely joined by a new one.
    EXPECT_EQ(std::string::npos, index().find("charging&gt;"));
    EXPECT_NE(std::string::npos, index().find("UI state 29<br>Plain"));
}

TEST_F(Gallery, ABadShotFailsTheTestWithTheReason)
{
    const std::string screen = board.path(kScreenPng);
    const std::string small = board.path(kSmallPng);
    const std::string missing = board.path("/no-such.png");
    // add() reports a refusal as a test failure of its own, which this macro catches, and it
    // passes only if there is exactly one with the given text. The name here is well formed, with
    // "lock" as page and "screen" as state, so only the empty caption is at fault.
    EXPECT_NONFATAL_FAILURE(gallery::add({"status-lock-screen", 29, ""}, screen), "the caption is one line");
    EXPECT_NONFATAL_FAILURE(gallery::add({"status-lockscreen-plain", 29, "x"}, small), "is 50 x 25, not the screen's 240 x 320");
    EXPECT_NONFATAL_FAILURE(gallery::add({"status-lockscreen-plain", 29, "x"}, missing), "no PNG picture can be read");
    chmod(board.path("/build").c_str(), 0555);
    // Root may write in spite of the mode, and then the folder could be made, so the check is left
    // out there.
    if (access(board.path("/build").c_str(), W_OK) != 0) {
        EXPECT_NONFATAL_FAILURE(gallery::add({"status-lockscreen-plain", 29, "x"}, screen), "cannot make the folder");
    }
    chmod(board.path("/build").c_str(), 0755);
    // None of the refused shots left an entry behind.
    EXPECT_EQ("", index());
}

// Eight processes add five rounds each, so 40 updates compete for one index. An update lost
// between reading and writing it would drop another process's name.
TEST_F(Gallery, ShotsAddedFromParallelProcessesAllReachTheIndex)
{
    const std::vector<std::string> names = {"status-a-one", "status-b-two", "status-c-three", "status-d-four",
                                            "status-e-five", "status-f-six", "status-g-seven", "status-h-eight"};
    std::vector<pid_t> children;
    for (const std::string& name : names) {
        const pid_t pid = fork();
        ASSERT_LE(0, pid);
        if (pid == 0) {
            bool ok = true;
            for (int round = 0; round < 5; ++round) {
                // add() stands before ok, so the later rounds still run after one has failed.
                ok = gallery::add({name, round, "Round " + std::to_string(round)}, board.path(kScreenPng)) && ok;
            }
            // The child leaves at once with _exit(), without running the parent's remaining tests
            // or the destructor of the board they share.
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    // All children have ended before the index is read, so it is not read halfway through an
    // update.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string html = index();
    for (const std::string& name : names) {
        EXPECT_NE(std::string::npos, html.find(name + ".png\"")) << name;
    }
    // The rounds of one name replace each other, so only the last, number 4, may remain for any of
    // them.
    EXPECT_NE(std::string::npos, html.find("UI state 4<br>Round 4"));
    EXPECT_EQ(std::string::npos, html.find("Round 3"));
}

}  // namespace
