// The UI's bring-up as keyapp runs it, on a toolkit that is already open:
// the windows in their order, the background activity, the state table, the
// first page with the pre-creation thread, and the refresh of the page
// behind the lock screen. Without the UI thread. 0, or 1 when a window
// failed. Without startBackground the background activity is created but
// not started.
#pragma once

int bringUpUi(bool startBackground = true);
