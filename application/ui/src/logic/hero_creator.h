// Page pre-creation: a low-priority thread builds every page in the
// background after start-up; opening a page moves it and the pages it
// leads to to the front of the remaining work.
#pragma once

#include <pthread.h>
#include <stdint.h>

#include <vector>

typedef int32_t HeroIndex;

// The pages a page leads to.
class HeroNode {
public:
    HeroNode();
    ~HeroNode();
    std::vector<HeroIndex> children;
};

// One node per page state 0 to 28.
constexpr int HERO_NODE_COUNT = 29;
extern HeroNode heroNodes[HERO_NODE_COUNT];
extern uint8_t heroCreatorDone;
extern pthread_mutex_t heroCreatorMutex;

void initHeroNodes(void);
void startHeroCreator(void);
void requestNewHero(int state);
// The states still queued, front first. For tests and tools.
std::vector<HeroIndex> heroCreateQueueSnapshot(void);
// Whether the creator finished its queue.
bool isHeroCreatorDone(void);
