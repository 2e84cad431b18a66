/*
 * Maps a result code to its display name by searching a small table, with a fixed name for codes
 * not in it.
 */
#include "runin_result.h"

namespace {

struct ResultName {
    int code;
    const char* name;
};

constexpr ResultName kResultNames[] = {
    {RESULT_PASS, "PASS"},
    {RESULT_FAIL, "FAIL"},
    {RESULT_UNTESTED, "UNTESTED"},
    {RESULT_TIMEOUT, "TIME OUT"},
};

}  // namespace

const char* runin_result_name(int result)
{
    for (const ResultName& r : kResultNames) {
        if (r.code == result) {
            return r.name;
        }
    }
    return "UNKNOWN";
}
