// The info manager's file: its exact bytes, the restore on a warm and a
// cold boot, and a save that survives being cut off.
#include "infomanager_fixture.h"

#include "im_clock.h"
#include "golden.h"
#include "im_persistence.h"
#include "info_manager.h"
#include "temp_board.h"
#include "ui_services_fake.h"

#include "key_root.h"
#include "log_output.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace imtest;
namespace fake = keytest::services;

// The key's own path for the file. The fixture helpers take it as it is, while direct system calls
// such as mkdir, lstat and unlink need it passed through keyroot::resolve first.
constexpr const char* kFile = "/factory/infoMgr.dat";

// Builds the expected file from a text description: a "size" line allocates that many zero bytes,
// and each other line is a decimal offset followed by hex bytes. "400 E3 07" would put 0xE3 at 400
// and 0x07 at 401. If the text file cannot be opened the result is empty, which the size check in
// the first test catches.
std::vector<uint8_t> golden()
{
    std::ifstream in(std::string(IM_FIXTURES) + "/infomgr_golden.txt");
    std::vector<uint8_t> bytes;
    for (std::string line; std::getline(in, line);) {
        // Without a '#' find gives npos and substr keeps the whole line; a line that is nothing
        // but a comment ends up empty and is skipped below.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) {
            continue;
        }
        // This line has to come before the first offset line, because at() throws on a vector that
        // has no bytes yet. Offsets the text does not mention stay zero.
        if (first == "size") {
            size_t n = 0;
            words >> n;
            bytes.assign(n, 0);
            continue;
        }
        // Decimal, unlike the bytes after it; it moves on by one for each byte read from the line.
        size_t at = std::stoul(first);
        for (std::string hex; words >> hex; ++at) {
            bytes.at(at) = static_cast<uint8_t>(std::stoul(hex, nullptr, 16));
        }
    }
    return bytes;
}

// Built from the iterator range, so zero bytes inside the record are kept and do not end the
// string.
std::string asString(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> fileBytes(const char* path = kFile)
{
    const std::string s = readFile(path);
    return std::vector<uint8_t>(s.begin(), s.end());
}

// The record the golden file describes, on top of a restored record.
void fillGoldenRecord()
{
    InfoManager& im = *getInfoManager();
    // Clears what the restore left in the image, so that just the bytes named below differ from
    // zero, as in the golden file.
    memset(&im.image, 0, sizeof im.image);
    image()[0] = 0xA5;
    image()[6] = 0x80;
    image()[7] = 0x50;
    image()[277] = 0x05;
    image()[395] = 0x08;
    image()[399] = 0x5A;
    // Has to be set here, because a restore replaces the year with the system's. In the file 2019,
    // which is 0x07E3, becomes E3 07 at offsets 400 and 401.
    set_year(2019);
    im.cancel_settime_flag = 1;
    im.reserved_word_1 = 0x11223344;
    im.reserved_word_2 = 0;
    im.last_update_time = 0x5C2B5A40;
    im_set_connection_status(-1);
    *im_clima_timer_by_id(4) = ClimaTimerStoreEntry{0x41, 0x1234, 10, 1};
    *im_clima_timer_by_id(5) = ClimaTimerStoreEntry{0x02, 5, 6, 1};
    *im_clima_timer_by_id(6) = ClimaTimerStoreEntry{0x7F, 30, 7, 1};
    *im_clima_timer_by_id(7) = ClimaTimerStoreEntry{0x01, 59, 23, 0};
}

// The year restore_infoMgr_data is expected to leave after a warm boot, taken from the key's clock
// in UTC. tm_year counts from 1900, so 119 gives 2019.
int utcYearNow()
{
    const time_t now = keyroot::now();
    struct tm t;
    gmtime_r(&now, &t);
    return t.tm_year + 1900;
}

bool clockWasSet()
{
    return clockSets() > 0;
}

// gtest constructs a new fixture object for each test, so each starts with its own TempBoard and
// with reset service fakes. Files laid on the board before inFreshProcess are there for the code
// inside it, and what that code saves can be checked afterwards.
class InfoManagerFile : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    keytest::TempBoard board;
};

// Compares the saved bytes with a description written by hand instead of reading them back through
// the restore, which would miss a layout error made the same way in both directions.
TEST_F(InfoManagerFile, SavedFileMatchesTheHandWrittenLayoutByteForByte)
{
    const std::vector<uint8_t> expected = golden();
    // Checked first, so that a golden text that is missing or incomplete shows up as a wrong size
    // and not as a long byte difference.
    ASSERT_EQ(IM_FILE_SIZE, expected.size());
    inFreshProcess([&] {
        // A save returns -1 until a restore has run, so this call is needed even though the record
        // is overwritten right after it.
        restore_infoMgr_data();
        fillGoldenRecord();
        ASSERT_EQ(0, save_infoMgr_data());
        EXPECT_EQ(expected, fileBytes());
        // The same bytes in the key's own build.
        EXPECT_EQ("", keytest::compareWithGolden("infoMgr.dat", fileBytes()));
        EXPECT_FALSE(fileExists("/factory/infoMgr.dat.tmp"));
    });
}

TEST_F(InfoManagerFile, WarmBootRestoresEveryFieldButTheYearWhichIsTheSystems)
{
    writeFile(kFile, asString(golden()));
    inFreshProcess([&] {
        // A plausible clock year is what makes this a warm boot; the cold boot test uses 1970 and
        // 0 for the other path.
        fake::setRtcYear(2019);
        restore_infoMgr_data();
        InfoManager& im = *getInfoManager();
        EXPECT_EQ(0xA5, image()[0]);
        EXPECT_EQ(0x05, image()[277]);
        EXPECT_EQ(0x5A, image()[399]);
        EXPECT_EQ(static_cast<uint32_t>(utcYearNow()), get_year());
        EXPECT_EQ(1, im.cancel_settime_flag);
        EXPECT_EQ(0x11223344u, im.reserved_word_1);
        EXPECT_EQ(0x5C2B5A40u, im.last_update_time.load());
        EXPECT_EQ(-1, im_connection_status());
        const ClimaTimerStoreEntry& t6 = *im_clima_timer_by_id(6);
        EXPECT_EQ(0x7F, t6.mask);
        EXPECT_EQ(30u, t6.minute);
        EXPECT_EQ(7u, t6.hour);
        EXPECT_EQ(1, t6.active);
        // 0x1234 is far beyond 59, so this also shows that the restore hands back the stored
        // number without limiting it to a real minute.
        EXPECT_EQ(0x1234u, im_clima_timer_by_id(4)->minute);
        EXPECT_EQ(23u, im_clima_timer_by_id(7)->hour);
        EXPECT_FALSE(clockWasSet());
        // Saved again unchanged but for the year.
        std::vector<uint8_t> expected = golden();
        // The year is written low byte first: 2025 is 0x07E9 and gives E9 07. Two bytes are enough
        // to patch, as the upper half of the 32-bit value stays zero.
        const uint32_t y = get_year();
        expected[400] = static_cast<uint8_t>(y);
        expected[401] = static_cast<uint8_t>(y >> 8);
        ASSERT_EQ(0, save_infoMgr_data());
        EXPECT_EQ(expected, fileBytes());
    });
}

// The record a reset leaves, whatever the file said.
void expectResetRecord()
{
    // last_update_time is left out here because it depends on the clock; the cold boot and no-file
    // tests check it themselves.
    InfoManager& im = *getInfoManager();
    for (size_t i = 0; i < sizeof(up_all_t_tag); ++i) {
        // A reset image is zero apart from bytes 6, 7 and 395, which get the same values as in the
        // golden record. Bytes such as 0 and 277, set in the golden file, therefore tell a reset
        // from a restore.
        const uint8_t want = i == 6 ? 0x80 : i == 7 ? 0x50 : i == 395 ? 0x08 : 0;
        ASSERT_EQ(want, image()[i]) << "image byte " << i;
    }
    EXPECT_EQ(1, im.cancel_settime_flag);
    EXPECT_EQ(0u, im.reserved_word_1);
    EXPECT_EQ(0u, im.reserved_word_2);
    EXPECT_EQ(-1, im_connection_status());
    for (int id = 4; id <= 7; ++id) {
        const ClimaTimerStoreEntry& t = *im_clima_timer_by_id(id);
        EXPECT_EQ(0, t.mask + t.minute + t.hour + t.active) << "timer " << id;
    }
}

// On a cold boot the stored record is not used even though the file is whole: the file goes, the
// record is reset and the clock is set from the factory time.
TEST_F(InfoManagerFile, ColdBootRemovesTheFileAndStartsFromTheFactoryDefaultTime)
{
    for (int rtcYear : {1970, 0}) {
        SCOPED_TRACE(rtcYear);
        // Laid again for each year, since the restore in the round before removed it.
        writeFile(kFile, asString(golden()));
        inFreshProcess([&] {
            fake::setRtcYear(rtcYear);
            restore_infoMgr_data();
            EXPECT_FALSE(fileExists(kFile));
            expectResetRecord();
            // "20190101120000" from the board's factory folder.
            const time_t set = localTime(2019, 1, 1, 12, 0, 0);
            EXPECT_NEAR(static_cast<double>(set), static_cast<double>(keyroot::now()), 3.0);
            // 172800 s are two days of 86400 s, so the last update starts at noon on 30 December
            // 2018. The margin of 3 s covers the clock running on during the test.
            EXPECT_NEAR(static_cast<double>(set - 172800),
                        static_cast<double>(getInfoManager()->last_update_time.load()), 3.0);
            EXPECT_EQ(2019u, get_year());
            EXPECT_TRUE(clockWasSet());
        });
    }
}

TEST_F(InfoManagerFile, NoFileOnAWarmBootResetsTheRecordAndLeavesTheClock)
{
    inFreshProcess([&] {
        fake::setRtcYear(2021);
        // Read before the restore, as the expected last update time is two days before the moment
        // the restore runs.
        const time_t before = keyroot::now();
        restore_infoMgr_data();
        expectResetRecord();
        EXPECT_FALSE(clockWasSet());
        EXPECT_EQ(0u, fake::countOf("setSystemTime"));
        EXPECT_NEAR(static_cast<double>(before - 172800),
                    static_cast<double>(getInfoManager()->last_update_time.load()), 3.0);
        EXPECT_EQ(static_cast<uint32_t>(utcYearNow()), get_year());
    });
}

TEST_F(InfoManagerFile, ShortFileRestoresWhatItHoldsAndLeavesTheRestZero)
{
    const std::vector<uint8_t> full = golden();
    // Keeps bytes 0 to 406. The first reserved word starts at 405 with its low byte, so 0x44 and
    // 0x33 survive and the word reads 0x3344.
    writeFile(kFile, asString(std::vector<uint8_t>(full.begin(), full.begin() + 407)));
    inFreshProcess([&] {
        restore_infoMgr_data();
        InfoManager& im = *getInfoManager();
        EXPECT_EQ(0xA5, image()[0]);
        EXPECT_EQ(1, im.cancel_settime_flag);
        EXPECT_EQ(0x3344u, im.reserved_word_1);  // cut after two of its bytes
        EXPECT_EQ(0u, im.last_update_time.load());
        // Zero and not the -1 of a reset: a short file counts as a record, and what it lacks is
        // not filled with defaults.
        EXPECT_EQ(0, im_connection_status());
        EXPECT_EQ(0, im_clima_timer_by_id(6)->mask);
    });
}

// Without this refusal an early shutdown would replace the good file of the last run with an empty
// record.
TEST_F(InfoManagerFile, NothingIsSavedBeforeTheRecordWasRestored)
{
    const std::string lastRun = asString(golden());
    writeFile(kFile, lastRun);
    inFreshProcess([&] {
        // A power-off before the UI bring-up: the record is still all zero.
        EXPECT_EQ(-1, save_infoMgr_data());
        EXPECT_EQ(lastRun, readFile(kFile));
    });
}

TEST_F(InfoManagerFile, FailedSaveKeepsTheOldFileAndLeavesNoTemporary)
{
    const std::string lastRun = asString(golden());
    inFreshProcess([&] {
        // Makes saving possible, so the -1 below comes from the blocked temporary and not from a
        // missing restore.
        restore_infoMgr_data();
        // The temporary cannot be created: a folder stands at its name.
        writeFile(kFile, lastRun);
        ASSERT_EQ(0, mkdir(keyroot::resolve("/factory/infoMgr.dat.tmp").c_str(), 0755));
        EXPECT_EQ(-1, save_infoMgr_data());
        EXPECT_EQ(lastRun, readFile(kFile));
        // The trailing slash asks for a folder, so this holds as long as the obstacle itself is
        // still in place.
        EXPECT_TRUE(fileExists("/factory/infoMgr.dat.tmp/"));
    });
}

// Restores in a child with the log going to a file; the lines it logged.
std::vector<std::string> restoreLogging()
{
    const std::string log = keyroot::resolve("/var/log/restore.log");
    // The board is shared by the cases of one test, so an older log is removed to keep its lines
    // out of this count.
    unlink(log.c_str());
    EXPECT_EQ(0, keylog::startOutput(log.c_str()));
    restore_infoMgr_data();
    // Output is stopped before the file is read back.
    keylog::stopOutput();
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Counts lines and not occurrences: each comparison adds 0 or 1, however often the text appears in
// that line.
size_t countContaining(const std::vector<std::string>& lines, const char* text)
{
    size_t n = 0;
    for (const std::string& l : lines) {
        n += l.find(text) != std::string::npos;
    }
    return n;
}

TEST_F(InfoManagerFile, AnEmptyFileOrAFolderIsNoRecordAndTheNextSaveReplacesIt)
{
    // lay puts the obstacle at the file's name before the restore runs; what names the case in a
    // failure.
    struct Case {
        const char* what;
        std::function<void()> lay;
    };
    const Case cases[] = {
        {"empty file", [] { writeFile(kFile, ""); }},
        {"empty folder", [] { ASSERT_EQ(0, mkdir(keyroot::resolve(kFile).c_str(), 0755)); }},
        {"folder with content",
         [] {
             ASSERT_EQ(0, mkdir(keyroot::resolve(kFile).c_str(), 0755));
             ASSERT_EQ(0, mkdir(keyroot::resolve("/factory/infoMgr.dat/sub").c_str(), 0755));
             writeFile("/factory/infoMgr.dat/sub/keep", "x");
             ASSERT_EQ(0, symlink("/factory", keyroot::resolve("/factory/infoMgr.dat/link").c_str()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.lay();
        inFreshProcess([&] {
            fake::setRtcYear(2021);
            const std::vector<std::string> lines = restoreLogging();
            // The defaults of a first start, as with no file at all.
            expectResetRecord();
            EXPECT_FALSE(clockWasSet());
            // The log has to show the default start and the reset once each, and must not claim
            // that existing data was used.
            EXPECT_EQ(1u, countContaining(lines, "starting from the defaults"));
            EXPECT_EQ(1u, countContaining(lines, "RKE restore_infoMgr reset data"));
            EXPECT_EQ(0u, countContaining(lines, "existed data"));
            ASSERT_EQ(0, save_infoMgr_data());
            // A full-size read shows that a regular file now stands where the empty file or the
            // folder was.
            EXPECT_EQ(IM_FILE_SIZE, fileBytes().size());
            EXPECT_FALSE(fileExists("/factory/infoMgr.dat.tmp"));
        });
        // The board's other files stay where the folder's link pointed.
        EXPECT_TRUE(fileExists("/factory/infoMgr.dat"));
        // Removes the file just saved, because the mkdir of the next case would fail with the name
        // taken.
        unlink(keyroot::resolve(kFile).c_str());
    }
}

TEST_F(InfoManagerFile, SaveNeverWritesThroughWhatStandsAtTheTemporaryName)
{
    const std::string victim = "untouched\n";
    writeFile("/factory/victim", victim);
    inFreshProcess([&] {
        restore_infoMgr_data();
        fillGoldenRecord();
        // A link planted at the temporary name, then a stale temporary of a
        // save that was killed.
        ASSERT_EQ(0, symlink(keyroot::resolve("/factory/victim").c_str(),
                             keyroot::resolve("/factory/infoMgr.dat.tmp").c_str()));
        ASSERT_EQ(0, save_infoMgr_data());
        // Opening the temporary name through the link would have put the record into this file.
        EXPECT_EQ(victim, readFile("/factory/victim"));
        EXPECT_EQ(golden(), fileBytes());
        struct stat st;
        // lstat looks at the name itself, so a planted link moved into place would show up here as
        // a link, even if its target held the right bytes.
        ASSERT_EQ(0, lstat(keyroot::resolve(kFile).c_str(), &st));
        EXPECT_TRUE(S_ISREG(st.st_mode));

        writeFile("/factory/infoMgr.dat.tmp", "stale half-written record");
        ASSERT_EQ(0, save_infoMgr_data());
        EXPECT_EQ(golden(), fileBytes());
        EXPECT_FALSE(fileExists("/factory/infoMgr.dat.tmp"));
    });
}

// Four threads save the same record 150 times each, 600 saves in total. Since the content does not
// change, each whole file the reader sees equals the golden bytes, and a difference means it
// caught a partial or missing one.
TEST_F(InfoManagerFile, SavesAtOnceEachWriteTheWholeRecord)
{
    // The lifecycle's save and a check's save on their own threads, and a
    // reader that looks at the file all the while.
    inFreshProcess([&] {
        restore_infoMgr_data();
        fillGoldenRecord();
        // One save before the threads start, so the reader does not count the time before the
        // first file as torn.
        ASSERT_EQ(0, save_infoMgr_data());
        std::atomic<bool> done{false};
        std::atomic<int> failed{0};
        std::atomic<int> torn{0};
        std::thread reader([&] {
            while (!done.load()) {
                if (fileBytes() != golden()) {
                    ++torn;
                }
            }
        });
        std::vector<std::thread> savers;
        for (int t = 0; t < 4; ++t) {
            savers.emplace_back([&] {
                for (int i = 0; i < 150; ++i) {
                    failed += save_infoMgr_data() != 0;
                }
            });
        }
        for (std::thread& t : savers) {
            t.join();
        }
        // Set after the savers have been joined, so the reader watches until the last save is
        // over.
        done = true;
        reader.join();
        EXPECT_EQ(0, failed.load());
        EXPECT_EQ(0, torn.load());
        EXPECT_EQ(golden(), fileBytes());
        EXPECT_FALSE(fileExists("/factory/infoMgr.dat.tmp"));
    });
}

TEST_F(InfoManagerFile, SaveCutOffAtAnyMomentLeavesAWholeOldOrNewFile)
{
    // A child saves in a loop, alternating two images; it is killed at a
    // random moment and the file must then be one of the two, whole.
    unsigned seed = 12345;
    for (int round = 0; round < 30; ++round) {
        // fork copies unflushed stdio buffers, and the child could then print the parent's pending
        // output a second time.
        fflush(stdout);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            restore_infoMgr_data();
            // Has no end condition; the child leaves this loop just by being killed, and so does
            // not run on into the parent's part of the test.
            for (uint8_t fill = 0xAA;; fill = fill == 0xAA ? 0x55 : 0xAA) {
                memset(&getInfoManager()->image, fill, sizeof(up_all_t_tag));
                save_infoMgr_data();
            }
        }
        // Gives 2000 to 21999 microseconds, so the kill falls at varied points of the loop. The
        // fixed seed repeats the same delays in each run.
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + rand_r(&seed) % 20000));
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the child is gone, so nothing can still be writing when the file is
        // inspected.
        waitpid(pid, &status, 0);
        if (!fileExists(kFile)) {
            continue;  // killed before its first save
        }
        const std::vector<uint8_t> bytes = fileBytes();
        ASSERT_EQ(IM_FILE_SIZE, bytes.size()) << "round " << round;
        // The child fills the image with one value, so each image byte has to equal byte 0; a mix
        // of 0xAA and 0x55 would mean two saves ended up in one file. The fields after the image
        // are not compared, as the child does not alternate them.
        for (size_t i = 1; i < sizeof(up_all_t_tag); ++i) {
            ASSERT_EQ(bytes[0], bytes[i]) << "round " << round << " byte " << i;
        }
        ASSERT_TRUE(bytes[0] == 0xAA || bytes[0] == 0x55);
    }
}

}  // namespace
