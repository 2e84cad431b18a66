/*
 * Holds the lowest kept level of each module and answers whether a line passes it. setLevels
 * resets every module to debug, then applies the comma-separated entries from left to right, so
 * "spi=debug,warn" leaves spi at warn. The levels are relaxed atomics, so levelEnabled takes no
 * lock and may see a half-applied list while setLevels runs.
 */
#include "log_levels.h"

#include "log_modules.h"

#include <atomic>
#include <string.h>

namespace keylog {

namespace {

// Zero-initialised, and Level::Debug is 0, so every line passes until setLevels runs.
std::atomic<uint8_t> g_lowest[kModuleCount];

struct LevelName {
    const char* name;
    Level level;
};

constexpr LevelName kLevelNames[] = {
    {"debug", Level::Debug},
    {"info", Level::Info},
    {"warn", Level::Warn},
    {"error", Level::Error},
};

// word has no terminator at len, so the lengths are compared too: "warning" does not match "warn".
// Case and spaces count.
bool sameWord(const char* word, size_t len, const char* name)
{
    return strlen(name) == len && strncmp(word, name, len) == 0;
}

int levelOf(const char* word, size_t len)
{
    for (const LevelName& l : kLevelNames) {
        if (sameWord(word, len, l.name)) {
            return static_cast<int>(l.level);
        }
    }
    return -1;
}

int moduleOf(const char* word, size_t len)
{
    for (int m = 0; m < kModuleCount; ++m) {
        if (sameWord(word, len, moduleName(m))) {
            return m;
        }
    }
    return -1;
}

// One entry [begin, end): "level" or "module=level".
bool applyEntry(const char* begin, const char* end)
{
    const char* eq = static_cast<const char*>(memchr(begin, '=', static_cast<size_t>(end - begin)));
    if (eq == nullptr) {
        const int level = levelOf(begin, static_cast<size_t>(end - begin));
        if (level < 0) {
            return false;
        }
        for (auto& lowest : g_lowest) {
            lowest.store(static_cast<uint8_t>(level), std::memory_order_relaxed);
        }
        return true;
    }
    const int module = moduleOf(begin, static_cast<size_t>(eq - begin));
    const int level = levelOf(eq + 1, static_cast<size_t>(end - eq - 1));
    // Both halves are checked before the store, so a half-valid entry changes nothing.
    if (module < 0 || level < 0) {
        return false;
    }
    g_lowest[module].store(static_cast<uint8_t>(level), std::memory_order_relaxed);
    return true;
}

}  // namespace

int setLevels(const char* text)
{
    for (auto& lowest : g_lowest) {
        lowest.store(static_cast<uint8_t>(Level::Debug), std::memory_order_relaxed);
    }
    if (text == nullptr) {
        return 0;
    }
    int skipped = 0;
    const char* p = text;
    while (*p != '\0') {
        const char* end = strchr(p, ',');
        if (end == nullptr) {
            end = p + strlen(p);
        }
        // Empty entries, as in "info,,spi=warn", are passed over without being counted.
        if (end > p && !applyEntry(p, end)) {
            ++skipped;
        }
        p = *end == ',' ? end + 1 : end;
    }
    return skipped;
}

// module indexes the table directly, so it must already be known to lie in 0 to kModuleCount - 1.
bool levelEnabled(Level level, int module)
{
    return static_cast<uint8_t>(level) >= g_lowest[module].load(std::memory_order_relaxed);
}

}  // namespace keylog
