/*
 * Judges a test by comparing its share of passed runs with the spec value in its table row.
 */
#include "runin_log.h"
#include "runin_spec_table.h"

#include <string.h>

float runin_pass_ratio(int failed, int total)
{
    // Avoids dividing by zero: with no runs counted, the ratio is 1 unless a failure was recorded.
    // Otherwise 4 failed of 16 give 0.75.
    if (total <= 0) {
        return failed > 0 ? 0.0f : 1.0f;
    }
    return 1.0f - static_cast<float>(failed) / static_cast<float>(total);
}

float getPassRate(const char* name)
{
    runin_log_ui("[UI]getPassRate\n");
    float passRate = 0.0f;
    // The charging test's row counts too: judged against 0, a failed
    // charging test would read as passed.
    for (const runin_spec_t& row : runin_spec_table) {
        if (name != nullptr && strcmp(row.textItem, name) == 0) {
            passRate = row.spec;
            break;
        }
    }
    runin_log_ui("[UI]getPassRate: passRate=%f\n", static_cast<double>(passRate));
    return passRate;
}

const char* checkTestResult(const char* name, int failed, int total)
{
    runin_log_ui("[UI]checkTestResult\n");
    // A ratio equal to the required rate passes.
    return runin_pass_ratio(failed, total) >= getPassRate(name) ? "PASS" : "FAIL";
}
