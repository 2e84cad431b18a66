// The page base on a small page in the UI brought up as keyapp brings it
// up: registrations and their removal, the listener's filter, refreshes
// while shown, re-texting once built, and the content dump; a page with no
// listener; the battery warnings' overlay built from a warning's parts.
#include "test_page.h"

#include "im_events.h"
#include "key_root.h"
#include "log_output.h"
#include "page_dump.h"
#include "picture_path.h"
#include "standin_texts.h"
#include "ui_core_rig.h"
#include "ui_harness.h"
#include "ui_services.h"
#include "warning_overlay.h"

#include <lite/window.h>

#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <string>
#include <vector>

using namespace keytest;

namespace {

std::string logPath()
{
    return keyroot::resolve("/tmp/pagebase.log");
}

// The lines after offset from whose text contains needle, from the needle
// on.
std::vector<std::string> logLines(size_t from, const std::vector<std::string>& needles)
{
    keylog::drainNow();
    std::ifstream in(logPath());
    in.seekg(static_cast<std::streamoff>(from));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        for (const std::string& needle : needles) {
            const size_t at = line.find(needle);
            if (at != std::string::npos) {
                lines.push_back(line.substr(at));
                break;
            }
        }
    }
    return lines;
}

size_t logSize()
{
    keylog::drainNow();
    std::ifstream in(logPath(), std::ios::ate);
    return static_cast<size_t>(in.tellg());
}

class PageBaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(0, keylog::startOutput(logPath().c_str()));
        ASSERT_EQ(0, set_current_lang_by_id(2));
        uicore::BringUp how;
        how.recordBars = false;
        ASSERT_TRUE(uicore::bringUp(how));
        ASSERT_TRUE(uicore::waitCreatorDone());
    }

    void SetUp() override
    {
        run([this] {
            const DFBRectangle rect{0, 0, 240, 320};
            lite_new_window(nullptr, &rect, DWCAPS_ALPHACHANNEL, nullptr, nullptr, &window_);
            activity_.window = window_;
        });
        ASSERT_NE(nullptr, window_);
    }

    void TearDown() override
    {
        run([this] {
            testpage::reset();
            lite_destroy_window(window_);
        });
    }

    static void run(const std::function<void()>& fn) { ASSERT_TRUE(uicore::onUi(fn)); }

    // Queues an event and waits until the UI thread delivered it.
    static void raise(uint32_t type, uint32_t action)
    {
        add_event_notify(type, action, 0);
        ASSERT_TRUE(uicore::sync());
    }

    static std::vector<std::string> runs()
    {
        std::vector<std::string> copy;
        run([&] { copy = testpage::runs(); });
        return copy;
    }

    void create(int (*onCreate)(int, activity_t*) = testpage::onCreate)
    {
        run([&] { created_ = onCreate(ACTIVITY_POSITION_CENTER, &activity_); });
    }

    LiteWindow* window_ = nullptr;
    activity_t activity_{};
    int created_ = -1;
};

using Runs = std::vector<std::string>;

TEST_F(PageBaseTest, AMissingWindowOrActivityBuildsAndRegistersNothing)
{
    activity_t noWindow{};
    int result = -1;
    run([&] { result = testpage::onCreate(ACTIVITY_POSITION_CENTER, &noWindow); });
    EXPECT_EQ(1, result);
    run([&] { result = testpage::onCreate(ACTIVITY_POSITION_CENTER, nullptr); });
    EXPECT_EQ(1, result);
    EXPECT_EQ(0, testpage::page.isInitialised);
    raise(EC_CONNECTION, 1);
    raise(EC_RKE, UR_CODING);
    EXPECT_EQ(Runs{}, runs());
}

TEST_F(PageBaseTest, DataRefreshesOnlyWhileShownAndLanguageOnceBuiltEvenWhenHidden)
{
    create();
    ASSERT_EQ(0, created_);
    raise(EC_RKE, UR_RANGE);
    raise(EC_RKE, UR_CODING);
    EXPECT_EQ(Runs{"coding"}, runs()) << "hidden: no data refresh, but the language follows";

    run([this] { testpage::willAppear(&activity_); });
    raise(EC_RKE, UR_RANGE);
    EXPECT_EQ((Runs{"coding", "range"}), runs());

    run([this] { testpage::onStop(&activity_); });
    raise(EC_RKE, UR_RANGE);
    raise(EC_CONNECTION, 1);
    EXPECT_EQ((Runs{"coding", "range", "connection"}), runs());
    bool sawFree = true;
    run([&] { sawFree = testpage::sawMutexFree(); });
    EXPECT_FALSE(sawFree) << "a refresh runs under the page mutex";
}

TEST_F(PageBaseTest, ALanguageChangeBeforeTheWidgetsExistChangesNothing)
{
    create(testpage::onCreateLate);
    ASSERT_EQ(0, created_);
    raise(EC_RKE, UR_CODING);
    EXPECT_EQ(Runs{}, runs());
    run([this] {
        testpage::willAppear(&activity_);
        testpage::onStop(&activity_);
    });
    raise(EC_RKE, UR_CODING);
    EXPECT_EQ(Runs{"coding"}, runs()) << "built, then hidden: re-texted";
}

// The info manager merges the page's two registrations into types
// EC_RKE | EC_CONNECTION and actions UR_CODING | UR_RANGE | 1: each of these
// events reaches the listener, and none is the page's.
// The window's content goes with the activity: a page that builds on its
// appearance builds once per onCreate, never on widgets of the old window.
TEST_F(PageBaseTest, APageBuiltOnAppearanceBuildsOncePerCreate)
{
    LiteImage* first = nullptr;
    LiteImage* shownAgain = nullptr;
    LiteImage* afterNewCreate = nullptr;
    create(testpage::onCreateLate);
    run([&] {
        testpage::willAppear(&activity_);
        first = testpage::image;
        testpage::willAppear(&activity_);
        shownAgain = testpage::image;
    });
    create(testpage::onCreateLate);
    EXPECT_EQ(0, created_);
    run([&] {
        testpage::willAppear(&activity_);
        afterNewCreate = testpage::image;
    });
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, shownAgain);
    EXPECT_NE(nullptr, afterNewCreate);
    EXPECT_NE(first, afterNewCreate);
}

TEST_F(PageBaseTest, ABitTheMergedMaskDeliversChangesNothing)
{
    create();
    run([this] { testpage::willAppear(&activity_); });
    const std::pair<uint32_t, uint32_t> others[] = {
        {EC_RKE, 1},                  // the connection's action as vehicle data (UR_CL)
        {EC_CONNECTION, UR_CODING},   // the coding bit as a connection event (receiving data)
        {EC_CONNECTION, UR_RANGE},
        {EC_CONNECTION, 0},           // action 0 reaches every registration of the type
        {EC_RKE, 0},
    };
    for (const auto& e : others) {
        raise(e.first, e.second);
    }
    int delivered = 0;
    run([&] { delivered = testpage::deliveries(); });
    EXPECT_EQ(5, delivered) << "each reached the listener";
    EXPECT_EQ(Runs{}, runs());
}

TEST_F(PageBaseTest, NothingReachesThePageAfterOnExit)
{
    create();
    run([this] {
        testpage::willAppear(&activity_);
        // A second start registers again: the masks merge, one removal undoes both.
        pageRegister(&testpage::page, &activity_);
        testpage::onExit(&activity_);
    });
    raise(EC_RKE, UR_CODING);
    raise(EC_RKE, UR_RANGE);
    raise(EC_CONNECTION, 1);
    int delivered = -1;
    run([&] { delivered = testpage::deliveries(); });
    EXPECT_EQ(0, delivered);
    EXPECT_EQ(Runs{}, runs());
    run([this] { testpage::onExit(&activity_); });  // a second exit is harmless
}

// An overlay that hears no events builds with its activity, goes on and
// off screen and exits without a registration of its own: the events the
// info manager delivers afterwards reach only the pages that registered.
TEST_F(PageBaseTest, APageWithoutTablesBuildsAndHearsNothing)
{
    static PageBase quiet = makePageBase("quietPage");
    static int builds = 0;
    int result = -1;
    run([&] {
        result = pageCreate(&quiet, &activity_, [](activity_t*) { ++builds; });
        pageAppeared(&quiet);
    });
    EXPECT_EQ(0, result);
    EXPECT_EQ(1, builds);
    EXPECT_EQ(1, quiet.isInitialised);
    EXPECT_EQ(1, quiet.isAppeared);
    create();
    raise(EC_RKE, UR_CODING);
    raise(EC_CONNECTION, 1);
    EXPECT_EQ((Runs{"coding", "connection"}), runs()) << "the page that registered hears its events";
    EXPECT_EQ(0, pageHandleEvent(&quiet, EC_RKE, UR_CODING, 0));
    run([&] {
        pageDisappeared(&quiet);
        pageUnregister(&quiet);
    });
    EXPECT_EQ(nullptr, quiet.owner);
    EXPECT_EQ(0, quiet.isAppeared);
    raise(EC_RKE, UR_CODING);
    EXPECT_EQ((Runs{"coding", "connection", "coding"}), runs());
    const PageLock lock(&quiet);
    EXPECT_NE(0, pthread_mutex_trylock(&quiet.mutex)) << "its mutex is a page mutex like any other";
}

TEST_F(PageBaseTest, TheDumpStartsWithTheStatusBarThenEachWidgetInOrder)
{
    create();
    const size_t from = logSize();
    run([this] {
        testpage::willAppear(&activity_);
        testpage::onStart(&activity_);
    });
    const std::vector<std::string> lines = logLines(from, {"statusbar: ", "footer: ", "testPage: "});
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(0u, lines.front().find("statusbar: ")) << "the status bar dumps first";
    const std::vector<std::string> page(lines.end() - 3, lines.end());
    EXPECT_EQ((std::vector<std::string>{"testPage: unlock_arrow.png", "testPage: " + standin::standInSid("LS_SLIDEDOWN"),
                                        "testPage: detail:enabled"}),
              page);
}

// A page with no listener (the dialog, the feedback overlay) is built and
// initialised by the base and logs under its tag; it has nothing to
// register, and its exit and tear-down remove nothing.
TEST_F(PageBaseTest, APageWithoutAListenerBuildsLogsUnderItsTagAndRegistersNothing)
{
    static PageBase bare = makePageBase("barePage");
    static int builds;
    builds = 0;
    int created = -1;
    uint8_t initialised = 0;
    const size_t from = logSize();
    run([&] {
        created = pageCreate(&bare, &activity_, [](activity_t*) { ++builds; });
        initialised = bare.isInitialised;
        pageLog(&bare, "built");
        pageHandleEvent(&bare, EC_RKE, UR_CODING, 0);
        pageUnregister(&bare);
        pageTearDown(&bare, [] {});
    });
    EXPECT_EQ(0, created);
    EXPECT_EQ(1, builds);
    EXPECT_EQ(1, initialised);
    EXPECT_EQ(0, bare.isInitialised);
    EXPECT_EQ(nullptr, bare.owner);
    EXPECT_EQ(std::vector<std::string>{"barePage: built"}, logLines(from, {"barePage: "}));
}

// --- The battery warnings' overlay ----------------------------------------------------

std::vector<uint8_t> warningMarks;
std::vector<std::string> warningRuns;

void warningCoding(intptr_t)
{
    warningRuns.push_back("coding");
}

int warningListener(void*, uint32_t type, uint32_t action, intptr_t argument);

const PageRegistration kWarningRegistrations[] = {{EC_RKE, UR_CODING}};
const PageHandler kWarningHandlers[] = {{EC_RKE, UR_CODING, PAGE_ONCE_INITIALISED, warningCoding}};
PageBase warningPage = makePageBase("testWarning", kWarningRegistrations, kWarningHandlers, warningListener);

int warningListener(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    return pageHandleEvent(&warningPage, type, action, argument);
}

void warningTexts()
{
    warningRuns.push_back("texts");
}

constexpr auto kWarningPicture = picturePath("overlay_battery.png");
const OverlayButtonLook kWarningOk = {"LS_BATTERYLOW_OK", kOverlayOkImages, nullptr};

WarningOverlay warning = {"testWarning", &warningPage, kWarningPicture, {0, 0, 240, 90}, {0, 238, 240, 61}, kWarningOk,
                          WARNING_DUMP_PICTURE_ONLY, [](uint8_t shown) { warningMarks.push_back(shown); },
                          warningTexts};

int keepWindow(activity_t*)
{
    return 0;
}

// The overlay's widgets in the order the window holds them, with their boxes,
// and whose lines the dump has. The warning is registered, marked shown and
// texted only from its start to its stop.
TEST_F(PageBaseTest, AWarningOverlayBuildsInOrderAndIsMarkedRegisteredAndDumpedOnlyWhileShown)
{
    for (const WarningDump dumpLines : {WARNING_DUMP_PICTURE_ONLY, WARNING_DUMP_WITH_OK}) {
        SCOPED_TRACE(dumpLines);
        warning.dumpLines = dumpLines;
        warningMarks.clear();
        warningRuns.clear();
        LiteWindow* window = nullptr;
        activity_t activity{};
        run([&] {
            const DFBRectangle rect{0, 0, 240, 320};
            lite_new_window(nullptr, &rect, DWCAPS_ALPHACHANNEL, nullptr, nullptr, &window);
            activity.window = window;
            warningOverlayInit<warning>(&activity, keepWindow);
        });
        ASSERT_NE(nullptr, window);
        EXPECT_EQ(window, warning.window);

        int created = -1;
        std::vector<DFBRectangle> boxes;
        run([&] {
            created = activity.onCreate(ACTIVITY_POSITION_CENTER, &activity);
            for (int i = 0; i < window->box->num_children; ++i) {
                boxes.push_back(window->box->children[i]->rect);
            }
        });
        EXPECT_EQ(0, created);
        ASSERT_EQ(5u, boxes.size()) << "background, picture, title, message, OK";
        const struct {
            size_t index;
            DFBRectangle rect;
        } placed[] = {{0, {0, 0, 240, 320}}, {1, {0, 0, 240, 90}}, {4, {0, 238, 240, 61}}};
        for (const auto& p : placed) {
            SCOPED_TRACE(p.index);
            EXPECT_EQ(p.rect.x, boxes[p.index].x);
            EXPECT_EQ(p.rect.y, boxes[p.index].y);
            EXPECT_EQ(p.rect.w, boxes[p.index].w);
            EXPECT_EQ(p.rect.h, boxes[p.index].h);
        }

        raise(EC_RKE, UR_CODING);
        EXPECT_EQ(std::vector<std::string>{}, warningRuns) << "not registered before its start";

        const size_t from = logSize();
        run([&] { activity.onStart(&activity); });
        std::vector<std::string> dump{"testWarning: overlay_battery.png"};
        if (dumpLines == WARNING_DUMP_WITH_OK) {
            dump.push_back("testWarning: button_standard.png");
            dump.push_back("testWarning: ");  // captioned by text, not by a string id
        }
        dump.push_back("testWarning: ");  // the texts are the page's: none set here
        dump.push_back("testWarning: ");
        EXPECT_EQ(dump, logLines(from, {"statusbar: ", "testWarning: "})) << "no status bar over the overlay";
        EXPECT_EQ(std::vector<uint8_t>{1}, warningMarks);
        raise(EC_RKE, UR_CODING);

        run([&] { activity.onStop(&activity); });
        raise(EC_RKE, UR_CODING);
        EXPECT_EQ((std::vector<std::string>{"texts", "coding"}), warningRuns) << "registered from start to stop only";
        EXPECT_EQ((std::vector<uint8_t>{1, 0}), warningMarks);
        run([&] { lite_destroy_window(window); });
    }
}

}  // namespace

namespace {

// Whether another thread finds the page mutex free.
bool mutexFree(PageBase* page)
{
    bool free = false;
    std::thread probe([&] {
        if (pthread_mutex_trylock(&page->mutex) == 0) {
            free = true;
            pthread_mutex_unlock(&page->mutex);
        }
    });
    probe.join();
    return free;
}

// Holds the lock and answers whether the mutex was taken; returns early
// when early is set, before the end of its body.
bool lockedThenReturn(PageBase* page, bool early)
{
    PageLock lock(page);
    const bool held = !mutexFree(page);
    if (early) {
        return held;
    }
    return held && !mutexFree(page);
}

}  // namespace

TEST(PageLockTest, HoldsThePageMutexForItsScopeAndReleasesItOnEveryReturn)
{
    const PageRegistration registrations[] = {{EC_RKE, UR_CODING}};
    const PageHandler handlers[] = {{EC_RKE, UR_CODING, PAGE_ALWAYS, nullptr}};
    PageBase page = makePageBase("PageLockTest", registrations, handlers, nullptr);
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "early return" : "end of scope");
        ASSERT_TRUE(mutexFree(&page));
        EXPECT_TRUE(lockedThenReturn(&page, early));
        EXPECT_TRUE(mutexFree(&page));
    }
}
