/*
 * Gives a run-in test empty screen recordings and a reset run, and lets it read back what was
 * written to a descriptor. The screen installed in SetUp passes label texts to recordText, which
 * stores the latest text and the history under one mutex; labelText and labelHistory return copies
 * taken under the same lock. CaptureFd points a descriptor at a temporary file until text() or the
 * destructor puts the saved one back.
 */
#include "runin_fixture.h"

#include "runin_log.h"
#include "runin_run_state.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <sstream>

namespace runintest {

namespace {

std::mutex g_mutex;
std::string g_texts[RUNIN_LABEL_COUNT];
std::vector<std::string> g_history[RUNIN_LABEL_COUNT];

void recordText(runin_label label, const char* text)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_texts[label] = text;
    g_history[label].push_back(text);
}

constexpr runin_screen_ops kRecordingScreen = {nullptr, recordText};

}  // namespace

std::vector<std::string> labelHistory(runin_label label)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_history[label];
}

std::string labelText(runin_label label)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_texts[label];
}

void RuninTest::SetUp()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (std::string& t : g_texts) {
            t.clear();
        }
        for (std::vector<std::string>& h : g_history) {
            h.clear();
        }
    }
    runin_reset_run();
    runin_install_screen(&kRecordingScreen);
}

void RuninTest::TearDown()
{
    runin_close_test_log();
    runin_close_ui_log();
    runin_install_screen(nullptr);
}

CaptureFd::CaptureFd(int fd) : fd_(fd)
{
    char name[] = "/tmp/runin_capture.XXXXXX";
    const int out = mkstemp(name);
    file_ = name;
    // Text still waiting in stdio buffers goes to the old target first, so it does not turn up in
    // the capture.
    fflush(nullptr);
    saved_ = dup(fd_);
    dup2(out, fd_);
    close(out);
}

CaptureFd::~CaptureFd()
{
    restore();
    unlink(file_.c_str());
}

void CaptureFd::restore()
{
    // saved_ also marks an active capture: after text() it is -1, and the destructor restores
    // nothing a second time.
    if (saved_ >= 0) {
        fflush(nullptr);
        dup2(saved_, fd_);
        close(saved_);
        saved_ = -1;
    }
}

std::string CaptureFd::text()
{
    restore();
    std::ifstream in(file_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace runintest
