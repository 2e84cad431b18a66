// The page's log line and its content dump: what the page shows, one line
// per widget, for automated checks of the screen. A dump starts with the
// status bar's (and the footer's) own, then the page's widgets in the page's
// fixed order:
//
//     const PageDumpLock dumping = pageDumpStart();
//     pageDumpImage(&page, arrow);
//     pageDumpLabel(&page, slideLabel);
//     pageDumpButton(&page, detailButton, "detail");
#pragma once

#include "page_base.h"

#include <lite/button.h>
#include <lite/image.h>
#include <lite/label.h>
#include <lite/text_button.h>

#include <mutex>

// A button's dump line: "<name>:enabled" and the like.
constexpr size_t kPageButtonStateSize = 64;

// One line "<tag>: <value>" at info level of the UI's module.
void pageLog(const PageBase* page, const char* value);
// One dump at a time: pages dump on the UI thread and on the info manager's
// dispatch thread, and two dumps written at once would mix their lines. The
// lock is held from the status bar's lines to the page's last one; it is
// taken outside every toolkit call and no lock is taken under it but the
// toolkit's own, so it cannot meet a page mutex or the toolkit's the other
// way round. A single page line outside a dump takes it as well.
class [[nodiscard]] PageDumpLock {
public:
    PageDumpLock();
    PageDumpLock(PageDumpLock&&) = default;
    PageDumpLock& operator=(PageDumpLock&&) = delete;

private:
    std::unique_lock<std::recursive_mutex> held_;
};

// Whose lines open a dump: the status bar's, or none on an overlay that
// covers the bars.
enum PageDumpFrom {
    PAGE_DUMP_WITH_BARS,
    PAGE_DUMP_OVERLAY_ONLY,
};

// The status bar's dump (event 60), which brings the footer's, unless from
// is PAGE_DUMP_OVERLAY_ONLY; the page's lines follow while the returned lock
// is held.
PageDumpLock pageDumpStart(PageDumpFrom from = PAGE_DUMP_WITH_BARS);
// The image's stored base name; "" for no image.
void pageDumpImage(const PageBase* page, LiteImage* image);
// The label's string identifier; "" for no label or none stored.
void pageDumpLabel(const PageBase* page, LiteLabel* label);
void pageDumpButton(const PageBase* page, LiteButton* button, const char* name);
void pageDumpTextButton(const PageBase* page, LiteTextButton* button, const char* name);
// Two lines: the text button's picture's base name and its caption's string
// identifier; "" for no button or none stored.
void pageDumpTextButtonFace(const PageBase* page, LiteTextButton* button);
