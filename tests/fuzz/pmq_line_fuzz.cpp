// libFuzzer entry for pmq's serial side: the input is a run of serial reads
// (fuzz_transfers.h). Each read goes through the line reader; a line is
// dispatched as the read loop does, except that a command whose handler
// would reach the board is only looked up, never started. No port is open,
// so every reply is dropped.
#include "fuzz_board.h"
#include "fuzz_transfers.h"

#include "pmq_cmd_table.h"
#include "pmq_command.h"
#include "pmq_handlers.h"
#include "pmq_link.h"
#include "pmq_serial.h"
#include "pmq_text.h"

#include <string.h>

#include <atomic>
#include <string>

namespace {

// Handlers that only parse their line and answer.
constexpr pmq_cmd_handler_t kParseOnly[] = {pmq_set_timeout, pmq_help};

bool isParseOnly(pmq_cmd_handler_t handler)
{
    for (pmq_cmd_handler_t h : kParseOnly) {
        if (h == handler) {
            return true;
        }
    }
    return false;
}

void splitWords(const char* line)
{
    static const char* const kKeywords[] = {"on", "off", "BL", "SL", "GetStatus", nullptr};
    for (int n = 0; n < 4; ++n) {
        std::string copy(line);
        const char* word = pmq_nth_word(&copy[0], n);
        (void)pmq_find_keyword(word, kKeywords);
    }
}

void dispatchLine(const char* line)
{
    const int index = pmq_find_cmd(line);
    if (index < 0) {
        pmq_dispatch(line);  // the empty line and an unknown command are answered in place
        return;
    }
    splitWords(line);
    if (isParseOnly(g_pmq_cmds[index].handler)) {
        std::string copy(line);
        std::atomic<int> timedOut{0};
        g_pmq_cmds[index].handler(&copy[0], &timedOut);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzin::layScratchBoard("/tmp/pmq.log");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bool skipping = false;
    for (const std::vector<uint8_t>& read : fuzzin::splitTransfers(data, size, PMQ_SERIAL_READ_MAX)) {
        if (read.empty()) {
            continue;
        }
        char buffer[PMQ_SERIAL_READ_MAX + 1];
        memcpy(buffer, read.data(), read.size());
        buffer[read.size()] = '\0';
        if (pmq_line_from_read(buffer, read.size(), skipping)) {
            dispatchLine(buffer);
        }
    }
    return 0;
}
