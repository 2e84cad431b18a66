// The list of created pages, least recently used first. The UI keeps at most
// a fixed number of pages built; the list tells which one to evict next.
#pragma once

#include "activity.h"

#include <mutex>

// Pages built at one time at most.
constexpr int ACTIVITY_LIST_MAX = 36;

// The list is shared by the UI thread and the page pre-creation thread; hold
// this lock around any sequence of the operations below that must not be
// interleaved. The operations take it themselves as well (it is recursive).
std::unique_lock<std::recursive_mutex> lockActivityList();

// Count 0, empty.
void initActivityList(void);
// Unlinks and returns the least recently used activity; null when empty.
activity_t* popOldestActivity(void);
int getActlistSize(void);

// Whether the activity is linked into the list.
bool isActivityInList(const activity_t* activity);
// Unlinks an activity of the list; one not in the list is left alone.
void unlinkActivity(activity_t* activity);
// Links an activity that is not in the list at the tail.
void appendActivity(activity_t* activity);
