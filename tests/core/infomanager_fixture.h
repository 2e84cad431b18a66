// Shared helpers of the info-manager tests: a fresh process for scenarios
// that need the zero record, the event loop pumped on the test thread as the
// UI thread, a listener that records what it gets, and the board clock.
#pragma once

#include "info_manager.h"
#include "local_time.h"

#include <pthread.h>
#include <stdint.h>
#include <time.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace imtest {

// Runs body in a forked child (its own copy of the record, the checks and
// the fake UI) and fails the test when the body failed there.
void inFreshProcess(const std::function<void()>& body);

// One pass of the event loop on this thread, running due window time-outs.
void pumpOnce();
// Pumps until done() holds or timeoutMs passed; done()'s last answer.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 3000);
void pumpFor(int ms);

struct Delivered {
    void* owner;
    uint32_t type;
    uint32_t action;
    intptr_t argument;
    pthread_t thread;
    std::vector<uint8_t> record;  // EC_RKE: the 400 bytes the argument pointed to
};

// Listener that keeps every event it is given.
class Listener {
public:
    Listener();
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    void listen(uint32_t types, uint32_t actions);
    void stop();
    std::vector<Delivered> got();
    std::vector<Delivered> gotOfType(uint32_t type);
    size_t count();
    void clear();

    static int callback(void* owner, uint32_t type, uint32_t action, intptr_t argument);

private:
    std::mutex mutex_;
    std::vector<Delivered> got_;
};

// Bytes of the record's image.
uint8_t* image();
// The board clock as local time.
struct tm localNow();
using keytest::localTime;
// The lines of the board's action log.
std::vector<std::string> boardActions();
// How often the board's clock was set ("settimeofday" lines of the action
// log).
size_t clockSets();
std::string readFile(const std::string& boardPath);
void writeFile(const std::string& boardPath, const std::string& content);
bool fileExists(const std::string& boardPath);

}  // namespace imtest
