// The page's log line and content dump.
#include "page_dump.h"

#include "logging.h"
#include "ui_activity.h"
#include "widget_state.h"

namespace {

constexpr int kEventDump = 60;

const char* orEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

// Recursive because pageLog locks it again for each line while the same thread holds it for the
// whole dump. As a local static it is built on first use, also when two threads come at once.
std::recursive_mutex& dumpMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

}  // namespace

PageDumpLock::PageDumpLock() : held_(dumpMutex()) {}

void pageLog(const PageBase* page, const char* value)
{
    const PageDumpLock line;
    // A null passed for %s is undefined, hence orEmpty.
    log_info(LOG_MODULE_VEK_UI, "%s: %s", page->tag, orEmpty(value));
}

PageDumpLock pageDumpStart(PageDumpFrom from)
{
    // Locked before the status bar writes, then moved out to the caller without being released.
    // The caller must keep the result in a variable until its last line.
    PageDumpLock dump;
    activity_t* status = from == PAGE_DUMP_WITH_BARS ? getStatusAct() : nullptr;
    if (status != nullptr && status->onEvent != nullptr) {
        status->onEvent(kEventDump, nullptr);
    }
    return dump;
}

void pageDumpImage(const PageBase* page, LiteImage* image)
{
    pageLog(page, image != nullptr ? lite_get_image_name(image) : "");
}

void pageDumpLabel(const PageBase* page, LiteLabel* label)
{
    pageLog(page, label != nullptr ? lite_get_label_sid(label) : "");
}

void pageDumpButton(const PageBase* page, LiteButton* button, const char* name)
{
    // Starts empty, so a helper that writes nothing still gives a line with an empty value.
    char state[kPageButtonStateSize] = "";
    getButtonEnable(button, name, state, sizeof state);
    pageLog(page, state);
}

void pageDumpTextButton(const PageBase* page, LiteTextButton* button, const char* name)
{
    char state[kPageButtonStateSize] = "";
    getTextButtonEnable(button, name, state, sizeof state);
    pageLog(page, state);
}

// Each line takes the lock by itself; the two stay together only while the caller holds a
// PageDumpLock.
void pageDumpTextButtonFace(const PageBase* page, LiteTextButton* button)
{
    pageLog(page, button != nullptr ? lite_get_text_button_image_name(button) : "");
    pageLog(page, button != nullptr ? lite_get_text_button_sid(button) : "");
}
