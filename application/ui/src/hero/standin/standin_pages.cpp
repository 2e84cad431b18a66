#include "standin_pages.h"

#include "activity_prepare.h"
#include "pages.h"

activity_t hero42Act, hero421Act;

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

int initHero42Act(activity_t* a) { return initStandin(a, prepareSubheroActivity); }
int initHero421Act(activity_t* a) { return initStandin(a, prepareSubheroActivity); }
