// Sanitizer reports of the programs a test starts (keyapp, mcusim, pmq,
// burnin and whatever they start in turn). Under a sanitizer build every
// child writes its reports into one folder of the test process's board
// (the log_path of its options variable); after each test the folder is
// read, every report is printed and fails that test, and the folder is
// emptied for the next one. Without it a child's report would stay in a
// log on the child's board and go with it.
#pragma once

#include <string>

namespace keytest {

// The value of log_path for the children: <dir>/report, which the sanitizer
// extends by each child's pid. Makes dir.
std::string childReportPath(const std::string& dir);

// Installs the check after each test of the reports found in dir.
void failTestsOnChildReports(const std::string& dir);

}  // namespace keytest
