#include "string_pool.h"

#include "toolkit.h"

#include <string>
#include <unordered_set>

namespace lite {

const char* pooledString(const char* s)
{
    if (s == nullptr || s[0] == '\0') {
        return "";
    }
    static std::mutex mutex;
    // Nodes never move, so the strings' buffers stay where they are.
    static std::unordered_set<std::string> pool;
    SmallLock g(mutex);
    return pool.emplace(s).first->c_str();
}

}  // namespace lite
