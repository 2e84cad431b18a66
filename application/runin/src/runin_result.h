// The result of every run-in item and of the dispatch to it.
#pragma once

enum runin_result_t {
    RESULT_PASS = 1,
    RESULT_FAIL = 2,
    RESULT_UNTESTED = 4,
    RESULT_TIMEOUT = 8,
};

// "PASS", "FAIL", "UNTESTED", "TIME OUT"; "UNKNOWN" for any other code.
const char* runin_result_name(int result);
