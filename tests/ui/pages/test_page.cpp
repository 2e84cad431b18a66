/*
 * Builds one small page on a single PageBase object and records what reaches it. Events enter
 * through listener, which counts them and hands them to pageHandleEvent; the handler table then
 * leads to functions that append a word to runs(). The widgets come from build, called through
 * onCreate or, for a page created with onCreateLate, through willAppear. The page, its widget
 * pointers and its records are shared by the whole test process, so a test that needs a fresh page
 * calls reset first.
 */
#include "test_page.h"

#include "page_dump.h"
#include "lang_widgets.h"


namespace keytest {
namespace testpage {

namespace {

int listener(void*, uint32_t type, uint32_t action, intptr_t argument);

void retext(intptr_t)
{
    runs().push_back("coding");
    // A refresh runs under the page mutex: a second lock must fail.
    sawMutexFree() = sawMutexFree() || pthread_mutex_trylock(&page.mutex) == 0;
    // Null after reset until build has run, so the re-text has nothing to set then.
    if (label != nullptr) {
        vek_lite_set_label_text_by_id(label, "LS_SLIDEDOWN");
    }
}

void refreshRange(intptr_t) { runs().push_back("range"); }
void connection(intptr_t) { runs().push_back("connection"); }

// One registration may carry several bits; each bit has its own handler row below.
const PageRegistration kRegistrations[] = {{EC_RKE, UR_CODING | UR_RANGE}, {EC_CONNECTION, 1}};
const PageHandler kHandlers[] = {
    {EC_RKE, UR_CODING, PAGE_ONCE_INITIALISED, retext},
    {EC_RKE, UR_RANGE, PAGE_WHILE_APPEARED, refreshRange},
    {EC_CONNECTION, 1, PAGE_ALWAYS, connection},
};

int listener(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    // Counted before the dispatch, so an event that runs no handler still shows.
    ++deliveries();
    return pageHandleEvent(&page, type, action, argument);
}

void build(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    image = vek_lite_new_image(box, DFBRectangle{0, 168, 240, 40}, "/usr/local/share/zol/image/unlock_arrow.png");
    const DFBRectangle labelRect{20, 210, 200, 30};
    lite_new_label(box, &labelRect, nullptr, 16, &label);
    vek_lite_set_label_text_by_id(label, "LS_SLIDEDOWN");
    const DFBRectangle buttonRect{0, 250, 100, 40};
    lite_new_button(box, &buttonRect, nullptr, &button);
}

}  // namespace

PageBase page = makePageBase("testPage", kRegistrations, kHandlers, listener);
LiteImage* image;
LiteLabel* label;
LiteButton* button;

std::vector<std::string>& runs()
{
    static std::vector<std::string> all;
    return all;
}

int& deliveries()
{
    static int count = 0;
    return count;
}

// Set by retext when it could take the page mutex, and kept until reset.
bool& sawMutexFree()
{
    static bool saw = false;
    return saw;
}

int onCreate(int, activity_t* activity) { return pageCreate(&page, activity, build); }
int onCreateLate(int, activity_t* activity) { return pageCreateBuiltOnAppear(&page, activity); }

void willAppear(activity_t* activity)
{
    pageBuildOnAppear(&page, activity, build);
    pageAppeared(&page);
}

void onStart(activity_t*)
{
    // Held to the end of the function, so it spans all three dumps.
    const PageDumpLock dumping = pageDumpStart();
    pageDumpImage(&page, image);
    pageDumpLabel(&page, label);
    pageDumpButton(&page, button, "detail");
}

void onStop(activity_t*) { pageDisappeared(&page); }
void onExit(activity_t*) { pageUnregister(&page); }

void reset()
{
    // The pointers are only forgotten here; nothing is destroyed.
    pageUnregister(&page);
    image = nullptr;
    label = nullptr;
    button = nullptr;
    page.isInitialised = 0;
    page.isAppeared = 0;
    runs().clear();
    deliveries() = 0;
    sawMutexFree() = false;
}

}  // namespace testpage
}  // namespace keytest
