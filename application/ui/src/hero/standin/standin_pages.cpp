/*
 * Sets up a page record by running its preparer first and then installing a shared onCreate that
 * does nothing but check the record.
 */
#include "standin_pages.h"

#include "activity_prepare.h"
#include "pages.h"

activity_t hero422Act;

int standinOnCreate(int position, activity_t* activity)
{
    (void)position;
    return onCreateSanityCheck(activity);
}

namespace {

int initStandin(activity_t* activity, int (*prepare)(activity_t*))
{
    const int result = prepare(activity);
    activity->onCreate = standinOnCreate;
    return result;
}

}  // namespace

int initHero422Act(activity_t* a) { return initStandin(a, prepareHeroActivity); }
