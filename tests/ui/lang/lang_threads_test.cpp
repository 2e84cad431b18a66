// Lookups on four threads while one thread switches languages back and
// forth and two more keep starting slow loads that the switches supersede.
// Run under the sanitizers as well: a text freed while in use, a half-built
// table or a race on the table shows there.
#include "lang.h"
#include "lang_lock.h"
#include "lang_lookup.h"
#include "test_lang_files.h"

#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using langtest::Entry;

constexpr int kTags = 60;
constexpr int kLargeTags = 20000;
// Longer than a replaced table is kept, so tables are freed while the
// readers run.
constexpr auto kRunTime = std::chrono::milliseconds(6500);

std::string tag(int i)
{
    return "LS_T" + std::to_string(i);
}

std::vector<Entry> language(const std::string& prefix, int count)
{
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i) {
        entries.emplace_back(tag(i), prefix + tag(i));
    }
    return entries;
}

const char* prefixOf(unsigned lang)
{
    return lang == 2 ? "two:" : lang == 3 ? "three:" : "four:";
}

// "<language>:<tag>" of one of the three languages.
bool wellFormed(const char* text, const std::string& t)
{
    for (const char* p : {"two:", "three:", "four:"}) {
        if (strncmp(text, p, strlen(p)) == 0 && t == text + strlen(p)) {
            return true;
        }
    }
    return false;
}

TEST(LangThreads, LookupsSeeOneCompleteLanguageWhileLanguagesChange)
{
    langtest::resetLanguage();
    langtest::writeLang(2, language("two:", kTags));
    langtest::writeLang(3, language("three:", kTags));
    langtest::writeLang(4, language("four:", kLargeTags));
    ASSERT_EQ(0, set_current_lang_by_id(2));

    std::atomic<bool> running{true};
    std::atomic<int> badTexts{0};
    std::atomic<int> badResults{0};
    std::atomic<long> lookups{0};
    std::vector<std::thread> threads;
    for (int r = 0; r < 4; ++r) {
        threads.emplace_back([&, r] {
            for (int i = r; running; i = (i + 7) % kTags) {
                const std::string t = tag(i);
                const char* text = get_lang_str_by_tag(t.c_str());
                // Keep using the text a while, as a page's label would.
                const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
                do {
                    if (!wellFormed(text, t)) {
                        ++badTexts;
                        break;
                    }
                } while (std::chrono::steady_clock::now() < until);
                ++lookups;
            }
        });
    }
    threads.emplace_back([&] {
        for (unsigned next = 3; running; next = next == 3 ? 2 : 3) {
            badResults += set_current_lang_by_id(next) != 0 ? 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    for (int s = 0; s < 2; ++s) {
        threads.emplace_back([&] {
            while (running) {
                badResults += set_current_lang_by_id(4) != 0 ? 1 : 0;
            }
        });
    }
    std::this_thread::sleep_for(kRunTime);
    running = false;
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(0, badTexts.load());
    EXPECT_EQ(0, badResults.load());
    EXPECT_GT(lookups.load(), 0);

    const unsigned current = get_current_lang_id();
    ASSERT_TRUE(current == 2 || current == 3 || current == 4) << current;
    for (int i = 0; i < kTags; ++i) {
        EXPECT_EQ(prefixOf(current) + tag(i), get_lang_str_by_tag(tag(i).c_str()));
    }
    langtest::resetLanguage();
}

TEST(LangThreads, TheLatestRequestWins)
{
    langtest::resetLanguage();
    langtest::writeLang(2, language("two:", kTags));
    langtest::writeLang(4, language("four:", kLargeTags));
    ASSERT_EQ(0, set_current_lang_by_id(2));
    // A slow load of 4, then the language in use asked for again: whether
    // the load is still running (it is superseded) or has finished (2 is
    // loaded again), 2 is the language in the end.
    for (int round = 0; round < 5; ++round) {
        std::atomic<bool> done{false};
        std::thread slow([&done] {
            EXPECT_EQ(0, set_current_lang_by_id(4));
            done = true;
        });
        // The loader holds (or waits for) the table's write lock once the
        // request for 4 is made.
        for (;;) {
            if (pthread_rwlock_tryrdlock(&rwlock) != 0) {
                break;
            }
            pthread_rwlock_unlock(&rwlock);
            if (done) {
                break;
            }
            std::this_thread::yield();
        }
        EXPECT_EQ(0, set_current_lang_by_id(2));
        slow.join();
        EXPECT_EQ(2u, get_current_lang_id());
        EXPECT_EQ("two:" + tag(0), get_lang_str_by_tag(tag(0).c_str()));
    }
    langtest::resetLanguage();
}

}  // namespace
