/*
 * Keeps the page records in a doubly linked queue whose links live in the records themselves, so
 * nothing is allocated or freed here. Pages are appended at the tail and popped at the head. A
 * non-null prevLink marks membership, so each removal must reset it.
 */
#include "activity_list.h"

namespace {

// A tail queue: the last element's next field is the one tail points to.
struct ActivityList {
    std::recursive_mutex mutex;
    int count = 0;
    activity_t* head = nullptr;
    // Points at head while the list is empty, so appending needs no special case.
    activity_t** tail = &head;
};

ActivityList& list()
{
    static ActivityList l;
    return l;
}

}  // namespace

std::unique_lock<std::recursive_mutex> lockActivityList()
{
    return std::unique_lock<std::recursive_mutex>(list().mutex);
}

// Detaches every record without destroying its page; each can then be appended again.
void initActivityList(void)
{
    auto lock = lockActivityList();
    ActivityList& l = list();
    while (l.head != nullptr) {
        activity_t* a = l.head;
        l.head = a->next;
        a->next = nullptr;
        a->prevLink = nullptr;
    }
    l.count = 0;
    l.tail = &l.head;
}

bool isActivityInList(const activity_t* activity)
{
    return activity != nullptr && activity->prevLink != nullptr;
}

void unlinkActivity(activity_t* activity)
{
    auto lock = lockActivityList();
    ActivityList& l = list();
    if (!isActivityInList(activity)) {
        return;
    }
    if (activity->next != nullptr) {
        activity->next->prevLink = activity->prevLink;
    } else {
        // The last record is leaving, so the tail falls back to the field that pointed to it.
        l.tail = activity->prevLink;
    }
    *activity->prevLink = activity->next;
    activity->next = nullptr;
    activity->prevLink = nullptr;
    --l.count;
}

void appendActivity(activity_t* activity)
{
    auto lock = lockActivityList();
    ActivityList& l = list();
    if (activity == nullptr || isActivityInList(activity)) {
        return;
    }
    activity->next = nullptr;
    activity->prevLink = l.tail;
    *l.tail = activity;
    l.tail = &activity->next;
    ++l.count;
}

activity_t* popOldestActivity(void)
{
    auto lock = lockActivityList();
    // An empty list yields null, which unlinkActivity ignores. The nested locking there is why the
    // mutex is recursive.
    activity_t* oldest = list().head;
    unlinkActivity(oldest);
    return oldest;
}

int getActlistSize(void)
{
    auto lock = lockActivityList();
    return list().count;
}
