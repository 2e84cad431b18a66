/*
 * Turns report files left in a folder into failures of the test that has just ended. A listener
 * appended to GoogleTest's list reads the folder after each test, adds one failure per file with
 * its text and deletes the file, so the next test starts with an empty folder.
 */
#include "child_reports.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace keytest {

namespace {

class ChildReports : public testing::EmptyTestEventListener {
public:
    explicit ChildReports(std::string dir) : dir_(std::move(dir)) {}

    // Runs before the result printer's OnTestEnd (end events go to the
    // listeners in reverse order), so the failure counts for this test.
    void OnTestEnd(const testing::TestInfo&) override
    {
        for (const std::string& name : reports()) {
            const std::string path = dir_ + "/" + name;
            std::ifstream in(path);
            std::ostringstream text;
            text << in.rdbuf();
            unlink(path.c_str());
            ADD_FAILURE() << "a program this test started wrote a sanitizer report (" << name << "):\n"
                          << text.str();
        }
    }

private:
    std::vector<std::string> reports() const
    {
        // The names are collected before any file is deleted, so the folder does not change while
        // it is read. A folder that cannot be opened gives no reports.
        std::vector<std::string> names;
        if (DIR* d = opendir(dir_.c_str())) {
            while (const dirent* e = readdir(d)) {
                if (e->d_name[0] != '.') {
                    names.emplace_back(e->d_name);
                }
            }
            closedir(d);
        }
        return names;
    }

    std::string dir_;
};

}  // namespace

std::string childReportPath(const std::string& dir)
{
    // The result is not checked, as the folder may exist already. Only the last part of the path
    // is made.
    mkdir(dir.c_str(), 0755);
    return dir + "/report";
}

void failTestsOnChildReports(const std::string& dir)
{
    // GoogleTest's listener list takes ownership of the object and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new ChildReports(dir));
}

}  // namespace keytest
