#include "standin_pages.h"

#include "activity_prepare.h"
#include "pages.h"

activity_t hero411Act, hero412Act, hero42Act, hero421Act, hero422Act, hero4221Act, hero4222Act;
activity_t preconditionAct;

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

int initHero411Act(activity_t* a) { return initStandin(a, prepareHeroActivity); }
int initHero412Act(activity_t* a) { return initStandin(a, prepareHeroActivity); }
int initHero42Act(activity_t* a) { return initStandin(a, prepareSubheroActivity); }
int initHero421Act(activity_t* a) { return initStandin(a, prepareSubheroActivity); }
int initHero422Act(activity_t* a) { return initStandin(a, prepareHeroActivity); }
int initHero4221Act(activity_t* a) { return initStandin(a, prepareHeroActivity); }
int initHero4222Act(activity_t* a) { return initStandin(a, prepareHeroActivity); }
int initPreconditionAct(activity_t* a) { return initStandin(a, preparePreconditionActivity); }
