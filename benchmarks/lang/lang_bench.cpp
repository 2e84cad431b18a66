// The text table: loading and swapping in a language of 2,000 entries (the
// time lookups wait on the write lock, and a whole language switch with its
// loader thread) against libxml2's parse of the same file alone; one lookup
// by tag from one thread and from four at once. Each swap is measured in the
// product's own replacement cycle: the key switches languages seconds apart,
// so the table a switch replaced is freed before the next one and at most one
// waits for its readers; the benchmark frees it in each round, timed, rather
// than letting thousands pile up and fragment the heap. Runs on a board:
//   KEY_ROOT=<board> lang_bench
#include "lang.h"
#include "lang_lock.h"
#include "lang_lookup.h"
#include "multi_lang_api.h"

#include "key_root.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <stdio.h>
#include <sys/stat.h>

#include <string>

namespace {

constexpr int kEntries = 2000;

std::string tag(int i)
{
    return "LS_BENCH_TEXT_" + std::to_string(i);
}

std::string fileOf(unsigned id)
{
    char path[kLangPathSize];
    lang_file_path(id, path, sizeof path);
    return keyroot::resolve(path);
}

// Two languages of kEntries entries each, as 2 and 3.
bool writeLanguages()
{
    static bool written = false;
    if (written) {
        return true;
    }
    if (!keyroot::onBoard()) {
        fprintf(stderr, "lang_bench: set KEY_ROOT to a board\n");
        return false;
    }
    mkdir(keyroot::resolve(kLangFolder).c_str(), 0755);
    for (unsigned id : {2u, 3u}) {
        FILE* f = fopen(fileOf(id).c_str(), "w");
        if (f == nullptr) {
            return false;
        }
        fprintf(f, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LANGUAGE>\n");
        for (int i = 0; i < kEntries; ++i) {
            fprintf(f,
                    "  <TEXTE id=\"%s\" sid=\"SID_%d\" fontstyle=\"NorvaneX\" fontsize=\"16\" xlocation=\"12\" "
                    "ylocation=\"40\" alignment=\"left\">Text %d of language %u with a placeholder %%0</TEXTE>\n",
                    tag(i).c_str(), i, i, id);
        }
        fprintf(f, "</LANGUAGE>\n");
        fclose(f);
    }
    written = true;
    return true;
}

void BM_ParseOnly(benchmark::State& state)
{
    if (!writeLanguages()) {
        state.SkipWithError("no board");
        return;
    }
    xmlInitParser();
    const std::string file = fileOf(2);
    for (auto _ : state) {
        xmlDocPtr doc = xmlParseFile(file.c_str());
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMicrosecond);

// What the loader does under the write lock: parse, read the entries, swap;
// then the replaced table freed.
void BM_LoadAndSwapUnderWriteLock(benchmark::State& state)
{
    if (!writeLanguages()) {
        state.SkipWithError("no board");
        return;
    }
    release_lang_str();
    multiLangClear();
    const std::string files[2] = {fileOf(2), fileOf(3)};
    int n = 0;
    for (auto _ : state) {
        pthread_rwlock_wrlock(&rwlock);
        const int rc = multiLangInit(files[n++ & 1].c_str());
        pthread_rwlock_unlock(&rwlock);
        if (rc != 0) {
            state.SkipWithError("load failed");
            break;
        }
        multiLangDropRetired();
    }
    state.counters["entries"] = currentXml.count;
    multiLangClear();
    multiLangDropRetired();
}
BENCHMARK(BM_LoadAndSwapUnderWriteLock)->Unit(benchmark::kMicrosecond);

// A whole language switch, loader thread included.
void BM_LanguageSwitch(benchmark::State& state)
{
    if (!writeLanguages()) {
        state.SkipWithError("no board");
        return;
    }
    release_lang_str();
    multiLangClear();
    unsigned next = 2;
    for (auto _ : state) {
        if (set_current_lang_by_id(next) != 0) {
            state.SkipWithError("switch failed");
            break;
        }
        next = next == 2 ? 3 : 2;
        multiLangDropRetired();
    }
    release_lang_str();
    multiLangDropRetired();
}
BENCHMARK(BM_LanguageSwitch)->Unit(benchmark::kMicrosecond);

void BM_LookupByTag(benchmark::State& state)
{
    if (state.thread_index() == 0) {
        if (!writeLanguages() || set_current_lang_by_id(2) != 0) {
            state.SkipWithError("no language");
        }
    }
    std::string tags[64];
    for (int i = 0; i < 64; ++i) {
        tags[i] = tag((i * 31 + state.thread_index() * 7) % kEntries);
    }
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(get_lang_str_by_tag(tags[i++ & 63].c_str()));
    }
}
BENCHMARK(BM_LookupByTag)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
