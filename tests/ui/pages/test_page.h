// A small page built on the page base, as every page is: an image, a label
// and a button, a coding handler that re-texts, a range handler that
// refreshes while shown and a connection handler that always runs. Its
// handlers count their runs; everything runs on the UI thread.
#pragma once

#include "page_base.h"

#include <lite/button.h>
#include <lite/image.h>
#include <lite/label.h>

#include <string>
#include <vector>

namespace keytest {
namespace testpage {

extern PageBase page;
extern LiteImage* image;
extern LiteLabel* label;
extern LiteButton* button;

// "coding", "range" or "connection", one per handler run.
std::vector<std::string>& runs();
// Events that reached the listener.
int& deliveries();
// Whether each handler found the page mutex held by itself.
bool& sawMutexFree();

int onCreate(int position, activity_t* activity);
// onCreate of a page that builds its widgets in willAppear.
int onCreateLate(int position, activity_t* activity);
void willAppear(activity_t* activity);
void onStart(activity_t* activity);
void onStop(activity_t* activity);
void onExit(activity_t* activity);

// Back to a page never created; unregisters what is still registered. The
// widgets go with their window.
void reset();

}  // namespace testpage
}  // namespace keytest
