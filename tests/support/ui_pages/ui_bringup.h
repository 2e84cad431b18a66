// The UI's bring-up as keyapp runs it, on a toolkit that is already open:
// the windows in their order, the background activity, the state table, the
// first page with the pre-creation thread, and the refresh of the page
// behind the lock screen. Without the UI thread. 0, or 1 when a window
// failed. Without startBackground the background activity is created but
// not started.
#pragma once

int bringUpUi(bool startBackground = true);

namespace keytest {

// What the linked pages let a rig do: the recording pages forget their
// calls and scripts, hold their next build on a latch, and let go of what a
// test held at the end of the process. keyapp's own pages have none of it:
// every member stays null.
struct PageControls {
    void (*reset)();
    void (*armBuildLatch)();
    void (*releaseHeld)();
};

// Set once by the pages library while the program starts.
void setPageControls(const PageControls& controls);
// Each runs the pages' control when there is one.
void resetPages();
void armPageBuildLatch();
void releaseHeldPages();

}  // namespace keytest
