#include "standin_pages.h"

#include "activity_prepare.h"
#include "pages.h"

activity_t hero2Act, hero3Act;
activity_t hero21Act, hero22Act, hero211Act, hero212Act, hero213Act, hero214Act, hero215Act, hero216Act, hero217Act,
    hero218Act, hero219Act;
activity_t hero31Act;
activity_t hero42Act, hero421Act, hero422Act;
activity_t batterylowAct, temperatureAct, vehicleimgAct;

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

int initHero2Act(activity_t* a) { return initStandin(a, prepareSubheroActivity); }
int initHero3Act(activity_t* a) { return initStandin(a, prepareSubheroActivity); }
int initHero21Act(activity_t* a) { return initStandin(a, prepareSubheroActivity); }
int initHero211Act(activity_t* a) { return initStandin(a, prepareSubheroActivity); }
int initHero212Act(activity_t* a) { return initStandin(a, prepareSubheroActivity); }
int initHero213Act(activity_t* a) { return initStandin(a, prepareSubheroActivity); }
int initHero214Act(activity_t* a) { return initStandin(a, prepareSubheroActivity); }
int initHero215Act(activity_t* a) { return initStandin(a, prepareSubheroActivity); }
int initHero216Act(activity_t* a) { return initStandin(a, prepareSubheroActivity); }
int initHero217Act(activity_t* a) { return initStandin(a, prepareSubheroActivity); }
int initHero218Act(activity_t* a) { return initStandin(a, prepareSubheroActivity); }
int initHero219Act(activity_t* a) { return initStandin(a, prepareSubheroActivity); }
int initHero22Act(activity_t* a) { return initStandin(a, prepareSubheroActivity); }
int initHero31Act(activity_t* a) { return initStandin(a, prepareSubheroActivity); }
int initHero42Act(activity_t* a) { return initStandin(a, prepareSubheroActivity); }
int initHero421Act(activity_t* a) { return initStandin(a, prepareSubheroActivity); }
int initHero422Act(activity_t* a) { return initStandin(a, prepareHeroActivity); }
int initBatteryLowAct(activity_t* a) { return initStandin(a, prepareBatteryLowActivity); }
int initTemperatureAct(activity_t* a) { return initStandin(a, prepareTemperatureActivity); }
int initVehicleImgAct(activity_t* a) { return initStandin(a, prepareVehicleImgActivity); }
