// Switching the language. Each call starts a loader thread and waits for
// it. A loader holds the text table's write lock while it parses and swaps,
// so loads run one after the other. A call that arrives while another load
// runs supersedes it by moving the request generation on: the running
// loader sees this between entries and before its swap, drops its document
// and ends (its caller still gets 0). The swap and the new language number
// are made in one step under the request mutex, so a call that finds its
// language already in use can rely on it staying so.
#include "lang.h"

#include "lang_lock.h"
#include "multi_lang_wrapper.h"

#include "key_root.h"
#include "logging.h"

#include <stdint.h>
#include <stdio.h>

#include <atomic>
#include <mutex>
#include <string>

namespace {

constexpr unsigned kArabic = 9;
constexpr unsigned kFirstAsian = 10;
constexpr unsigned kLastAsian = 13;

std::atomic<unsigned> currentLangId{0};
std::atomic<int> langLoaderCount{0};
pthread_t langLoaderThread;

// Guards the request generation's moves and the step that makes a loaded
// language the one in use.
std::mutex g_requestMutex;
std::atomic<uint64_t> g_latestRequest{0};

struct LoadRequest {
    unsigned id;
    uint64_t generation;
};

unsigned threadTag(pthread_t t)
{
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(reinterpret_cast<void*>(t)));
}

bool requestSuperseded(void* arg)
{
    return g_latestRequest.load() != static_cast<LoadRequest*>(arg)->generation;
}

bool requestBeginInstall(void* arg)
{
    g_requestMutex.lock();
    if (requestSuperseded(arg)) {
        g_requestMutex.unlock();
        return false;
    }
    return true;
}

void requestInstalled(void* arg)
{
    currentLangId = static_cast<LoadRequest*>(arg)->id;
    g_requestMutex.unlock();
}

void* langLoader(void* arg)
{
    LoadRequest* request = static_cast<LoadRequest*>(arg);
    char path[kLangPathSize];
    lang_file_path(request->id, path, sizeof path);
    const std::string file = keyroot::resolve(path);
    const MultiLangLoadControl control{requestSuperseded, requestBeginInstall, requestInstalled, request};
    pthread_rwlock_wrlock(&rwlock);
    const int rc = multiLangWrapperOpen(file.c_str(), &control);
    pthread_rwlock_unlock(&rwlock);
    if (rc == MULTILANG_SUPERSEDED) {
        log_info(LOG_MODULE_VEK_UI, "[%s][%d]:be canceled\n", __FILE_NAME__, __LINE__);
    }
    log_info(LOG_MODULE_VEK_UI, "[%s][%d]:thread %x return %d\n", __FILE_NAME__, __LINE__, threadTag(pthread_self()),
             rc);
    return reinterpret_cast<void*>(static_cast<intptr_t>(rc));
}

}  // namespace

int set_current_lang_by_id(unsigned int id)
{
    LoadRequest request{id, 0};
    pthread_t loader;
    {
        std::lock_guard<std::mutex> lock(g_requestMutex);
        if (id == currentLangId) {
            // Whatever load is running would replace the language asked for.
            if (langLoaderCount != 0) {
                ++g_latestRequest;
                log_info(LOG_MODULE_VEK_UI, "[%s][%d]:cancel thread = %x\n", __FILE_NAME__, __LINE__,
                         threadTag(langLoaderThread));
            }
            return 0;
        }
        char path[kLangPathSize];
        lang_file_path(id, path, sizeof path);
        log_info(LOG_MODULE_VEK_UI, "[%s][%d]:multiLangWrapperOpen: %s\n", __FILE_NAME__, __LINE__, path);
        request.generation = ++g_latestRequest;
        if (langLoaderCount != 0) {
            log_info(LOG_MODULE_VEK_UI, "[%s][%d]:cancel thread = %x\n", __FILE_NAME__, __LINE__,
                     threadTag(langLoaderThread));
        }
        const int err = pthread_create(&loader, nullptr, langLoader, &request);
        if (err != 0) {
            log_error(LOG_MODULE_VEK_UI, "[%s][%d]:cannot create the loader thread (%d)", __FILE_NAME__, __LINE__, err);
            return -1;
        }
        langLoaderThread = loader;
        ++langLoaderCount;
        log_info(LOG_MODULE_VEK_UI, "[%s][%d]:thread=%x\n", __FILE_NAME__, __LINE__, threadTag(loader));
    }
    void* result = nullptr;
    pthread_join(loader, &result);
    --langLoaderCount;
    const int rc = static_cast<int>(reinterpret_cast<intptr_t>(result));
    if (rc == MULTILANG_SUPERSEDED || rc == MULTILANG_OK) {
        return 0;
    }
    return -1;
}

unsigned int get_current_lang_id(void)
{
    return currentLangId;
}

int is_lang_id_valid(unsigned int id)
{
    for (const multi_language_enum_name_t& row : multi_language_enum_names) {
        if (row.id == 0) {
            break;
        }
        if (row.id == id) {
            return 1;
        }
    }
    return 0;
}

const char* get_current_lang_str(void)
{
    const unsigned id = currentLangId;
    for (const multi_language_enum_name_t& row : multi_language_enum_names) {
        if (row.id == id) {
            return row.name;
        }
    }
    return "invalid lang id";
}

int is_arabic_language(void)
{
    return currentLangId == kArabic ? 1 : 0;
}

int is_asian_language(unsigned int id)
{
    return id >= kFirstAsian && id <= kLastAsian ? 1 : 0;
}

void release_lang_str(void)
{
    if (currentLangId == 0) {
        return;
    }
    pthread_rwlock_wrlock(&rwlock);
    {
        std::lock_guard<std::mutex> lock(g_requestMutex);
        multiLangWrapperClose();
        currentLangId = 0;
    }
    pthread_rwlock_unlock(&rwlock);
}
