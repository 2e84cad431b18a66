// The system and factory-data commands of the real pmq on a board.
#include "mcu_control.h"
#include "pmq_station_fixture.h"

#include <chrono>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using simstation::Reply;
using Clock = std::chrono::steady_clock;

// Adds to the station fixture what the command tests share. run sends a line and hands back its
// closing reply, which expectOk and expectError compare part by part; the other helpers look at
// the files the command left on the board. Paths are given as the device sees them and mapped into
// the board's directory, so the host's own files are not touched.
class PmqSystem : public PmqStation {
protected:
    // The wait ends with the reply; its bound only has to hold on a loaded machine.
    Reply run(const std::string& line, int timeoutMs = 30000)
    {
        // An ASSERT cannot be used in a function that returns a value. Without a reply the failure
        // is recorded and the test goes on with the reply as it stands.
        Reply reply;
        EXPECT_TRUE(station.command(line, reply, timeoutMs)) << line << "\n" << station.programOutput();
        return reply;
    }

    // The data is compared whole, so with the default the reply must carry none at all.
    void expectOk(const std::string& line, const std::string& data = "")
    {
        const Reply reply = run(line);
        EXPECT_EQ(data, reply.data) << line;
        EXPECT_EQ("Non", reply.error) << line;
        EXPECT_EQ("ok", reply.status) << line;
    }

    void expectError(const std::string& line, const std::string& error, const std::string& data = "")
    {
        const Reply reply = run(line);
        EXPECT_EQ(data, reply.data) << line;
        EXPECT_EQ(error, reply.error) << line;
        EXPECT_EQ("error", reply.status) << line;
    }

    bool exists(const std::string& devicePath) const
    {
        struct stat st;
        return stat(board.path(devicePath).c_str(), &st) == 0;
    }

    void remove(const std::string& devicePath) const { unlink(board.path(devicePath).c_str()); }

    // The lines of the commands log that begin with one of the tools' names.
    std::vector<std::string> commands(const std::vector<std::string>& tools) const
    {
        std::vector<std::string> out;
        const std::string log = board.read("/var/log/commands.log");
        size_t at = 0;
        while (at < log.size()) {
            const size_t end = log.find('\n', at);
            const std::string line = log.substr(at, end - at);
            for (const std::string& t : tools) {
                // The space is part of the match, so a tool whose name merely begins with this one
                // is left out. A tool run without arguments has no space after its name and is not
                // listed either.
                if (line.compare(0, t.size() + 1, t + " ") == 0) {
                    out.push_back(line);
                }
            }
            at = end == std::string::npos ? log.size() : end + 1;
        }
        return out;
    }

    bool waitUntil(const std::function<bool()>& condition, int ms)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        // The condition is tried before the clock, so it is tested at least once, even with a
        // bound of 0.
        while (!condition()) {
            if (Clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
};

TEST_F(PmqSystem, IdentifiersAreReadAndReplacedButNeverCreated)
{
    // The strings are kept in full for each row because they follow no common pattern: DefaultTime
    // has its file and key in another spelling than its command, and its get failure lacks the
    // word get.
    struct Identifier {
        const char* name;
        const char* file;
        const char* key;
        const char* getFailed;
        const char* setFailed;
        const char* noValue;
    } identifiers[] = {
        {"ProductID", "/factory/ProductID", "ProductID=", "pmq_productid_get failed", "pmq_productid_set failed",
         "pmq_productid_set: parameter is null"},
        {"ProductID2", "/factory/ProductID2", "ProductID2=", "pmq_productid2_get failed",
         "pmq_productid2_set failed", "pmq_productid2_set: parameter is null"},
        {"CustomerSKUID", "/factory/CustomerSKUID", "CustomerSKUID=", "pmq_customerskuid_get failed",
         "pmq_customerskuid_set failed", "pmq_customerskuid_set: parameter is null"},
        {"DefaultTime", "/factory/default_time", "Default_time=", "pmq_default_time_failed",
         "pmq_default_time_set failed", "pmq_default_time_set: parameter is null"},
    };
    startServing();
    for (const Identifier& id : identifiers) {
        SCOPED_TRACE(id.name);
        const std::string name = id.name;
        // With the file gone, set has to fail and must not bring it into being; get then fails as
        // well.
        remove(id.file);
        expectError(name + " set 20240102030405", id.setFailed);
        EXPECT_FALSE(exists(id.file));
        expectError(name + " get", id.getFailed);

        // The old value is longer than the new one, so a write that did not cut the file would
        // leave a tail behind, which the exact comparison below would show.
        board.write(id.file, "a much longer value than the new one\n");
        expectOk(name + " set W614-77");
        EXPECT_EQ("W614-77", board.read(id.file));
        expectOk(name + " get", std::string(id.key) + "W614-77\r\n");
        expectError(name + " set", id.noValue);
        EXPECT_EQ("W614-77", board.read(id.file));
    }
}

TEST_F(PmqSystem, VersionsReportsEveryValueAndTheLastFailure)
{
    board.write("/etc/fw_version", "1.2.3\n");
    board.write("/sys/class/power_supply/bq27500-0/sku_id", "W614-A1\n");
    board.write("/sys/class/power_supply/bq27500-0/fw_version", "0x0109\n");
    board.write("/sys/class/power_supply/bq27500-0/dfi", "0x0020\n");
    // Starts at 1, so that the 0 found after the command must have been written by it.
    board.write("/sys/zol/mcu", "1\n");
    startServing();
    const std::string head = "model=W614\r\nsoftware version=ZOL-1.2.3-0000-A01\r\nSW model=0001\r\n"
                             "build number=1.2.3\r\nhardware version=Vehicle key board\n"
                             "chip version=ARMv5 Processor rev 5 (v5l)\nhardware id=A1\nmcu version=01.02.03\n"
                             "gas-gauge firmware version=0x0109\n";
    expectOk("Versions", head + "gas-gauge DFI version=0x0020\n");
    EXPECT_EQ((std::vector<std::string>{"mcu_update 1", "mcu_update 4"}), commands({"mcu_update"}));
    EXPECT_EQ("0\n", board.read("/sys/zol/mcu"));
    EXPECT_EQ("ARMv5 Processor rev 5 (v5l)\n", board.read("/factory/cpu"));

    // A value that cannot be read: the report still goes out.
    remove("/sys/class/power_supply/bq27500-0/dfi");
    // The report stops right after the equals sign, without a newline, while the closing error
    // names the value that failed.
    expectError("Versions", "pmq_get_gg_dfi failed", head + "gas-gauge DFI version=");

    // An empty version file has no newline to drop.
    board.write("/etc/fw_version", "");
    const Reply reply = run("Versions");
    EXPECT_EQ(0u, reply.data.find("model=W614\r\nsoftware version=ZOL--0000-A01\r\n")) << reply.data;
    // Unlike a missing DFI value, a missing version file stops the report altogether: the reply
    // carries the error and no data.
    remove("/etc/fw_version");
    expectError("Versions", "pmq_get_versions failed");

    board.write("/etc/fw_version", "2.0.7\n");
    // Here the newline of the file stays in the answer and CR LF follows it, whereas Versions
    // drops it between the version and -0000.
    expectOk("AP GetVersion", "iMX285 SW version=2.0.7\n\r\n");
}

TEST_F(PmqSystem, Versions2EndsWithTheRadioVersions)
{
    // The simulated MCU is up before pmq starts, and its script supplies the radio versions that
    // end the report. The next test leaves it out to get the failure.
    ASSERT_EQ(0, station.startMcu(keytest::binDir(), {"--script", MCUSIM_FACTORY_RADIO}));
    board.write("/etc/fw_version", "1.2.3\n");
    board.write("/sys/class/power_supply/bq27500-0/sku_id", "W614-A1\n");
    startServing();
    // The SKU W614-A1 is shown whole as the hardware id here, while Versions shows only A1 from
    // the same file.
    expectOk("Versions2", "model=ZOL\r\nsoftware version=ZOL-1.2.3-0000-A01\r\nSW model=0001\r\n"
                          "build number=1.2.3\r\nhardware version=Vehicle key board\n"
                          "chip version=ARMv5 Processor rev 5 (v5l)\nhardware id=W614-A1\n"
                          "mcu version=01.02.03\ngas-gauge firmware version=0x0109\n"
                          "gas-gauge DFI version=0x0020\nTP version=506118\n\n"
                          "Tranceiver(RKE) sw version=5.4.3\nTransponder(PKE) sw version=8.7.6\n"
                          "RCP sw version=0.0.2.1\n");
}

TEST_F(PmqSystem, Versions2WritesEachFailureAtOnce)
{
    board.write("/etc/fw_version", "1.2.3\n");
    remove("/sys/class/input/input1/tsGetVer");
    startServing();
    // No MCU: the radio versions go unanswered after their wait.
    const Reply reply = run("Versions2");
    // The touch panel's failure is written before the report begins, so everything ahead of the
    // model line must be that one message. Two values fail in this run, and the closing error
    // names the later one, the radio version.
    const size_t report = reply.data.find("model=ZOL\r\n");
    EXPECT_EQ("pmq_get_tp_fw failed\n", reply.data.substr(0, report));
    const std::string tail = "TP version=\npmq_get_rke_sw_version failed\n";
    EXPECT_EQ(tail, reply.data.substr(reply.data.size() - tail.size())) << reply.data;
    EXPECT_EQ("pmq_get_rke_sw_version failed", reply.error);
    EXPECT_EQ("error", reply.status);
}

TEST_F(PmqSystem, BootFlagSetsTheBootVariables)
{
    startServing();
    EXPECT_FALSE(exists("/factory/bootflag"));
    // The word is split when it is stored: the file gets RUNIN and the HL part lives on as
    // is_hltemp_enable=1. Get puts the two together again and answers RUNINHL.
    expectOk("BootFlag Set RUNINHL");
    EXPECT_EQ("RUNIN", board.read("/factory/bootflag"));
    std::string env = board.read("/var/lib/fw_env");
    EXPECT_NE(std::string::npos, env.find("is_runin=1\n")) << env;
    EXPECT_NE(std::string::npos, env.find("is_hltemp_enable=1\n")) << env;
    EXPECT_NE(std::string::npos, station.programOutput().find("set is_runin is 1set is_hltemp_enable is 1"));
    expectOk("BootFlag Get", "Flag = RUNINHL\r\n");

    // Letter case counts: any other word stores itself and clears both.
    expectOk("BootFlag Set runin");
    EXPECT_EQ("runin", board.read("/factory/bootflag"));
    env = board.read("/var/lib/fw_env");
    EXPECT_NE(std::string::npos, env.find("is_runin=0\n")) << env;
    EXPECT_NE(std::string::npos, env.find("is_hltemp_enable=0\n")) << env;
    expectOk("BootFlag Get", "Flag = runin\r\n");

    expectError("BootFlag Set", "pmq_set_bootflag: parameter is null");
    remove("/factory/bootflag");
    expectError("BootFlag Get", "pmq_get_bootflag failed");
}

TEST_F(PmqSystem, ControlBitsCountEverySetOfAStation)
{
    startServing();
    // The record is the station and status as given, followed by a counter of two hex digits. The
    // tenth set gives 0x0e20a and the sixteenth 0x0e210, so 16 rounds show that it counts in hex
    // and not in decimal.
    for (int i = 1; i <= 16; ++i) {
        char counter[8];
        snprintf(counter, sizeof counter, "%02x", i);
        expectOk("CtrlBit Set 0x0e2", std::string("ControlBit=0x0e2") + counter + "\r\n");
    }
    EXPECT_EQ("0x0e210", board.read("/factory/ControlBit/RunIn"));
    struct stat st;
    ASSERT_EQ(0, stat(board.path("/factory/ControlBit").c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);

    // The counter belongs to the station, not to the status: setting 0x001 and then 0x000 on
    // station 00 gives 01 and then 02.
    expectOk("CtrlBit Set 0x001", "ControlBit=0x00101\r\n");
    expectOk("CtrlBit Set 0x000", "ControlBit=0x00002\r\n");
    expectOk("CtrlBit Get 0x00", "Data=0x00002\nStation=DL1\nStatus=Untest\nCounter=02\n\n");
    // Puts the counter back to 01 by hand, so the next set must continue from the file and answer
    // 02.
    board.write("/factory/ControlBit/RunIn", "0x0e201");
    expectOk("CtrlBit Set 0x0e2", "ControlBit=0x0e202\r\n");
    expectOk("CtrlBit Get 0x0e", "Data=0x0e202\nStation=RunIn\nStatus=PASS\nCounter=02\n\n");

    // Set wants 0x and exactly three hex digits, Get 0x and exactly two, so 0x0e2 is good for one
    // and refused by the other. A well-formed value can still fail later, on an unknown status
    // (5), an unknown station (1f) or a station without a record (02).
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"CtrlBit Set 0x0e5", "pmq_bootflag_get:status is error"},
        {"CtrlBit Set 0x1f2", "pmq_bootflag_get:station doesn't exist"},
        {"CtrlBit Set 0e2", "pmq_ControlBit_set parameter is error"},
        {"CtrlBit Set 0x0e22", "pmq_ControlBit_set parameter is error"},
        {"CtrlBit Set 0xzz2", "pmq_ControlBit_set parameter is error"},
        {"CtrlBit Set", "pmq_ControlBit_set parameter is NULL"},
        {"CtrlBit Get", "pmq_ControlBit_get parameter is NULL"},
        {"CtrlBit Get 0x0e2", "pmq_ControlBit_get parameter is error"},
        {"CtrlBit Get 0xzz", "pmq_ControlBit_get parameter is error"},
        {"CtrlBit Get 0x1f", "pmq_bootflag_get:station doesn't exist"},
        {"CtrlBit Get 0x02", "pmq_bootflag_get:Read node failed"},
    };
    for (const Case& c : cases) {
        expectError(c.line, c.error);
    }
    // None of the refused sets may count: the record still holds the 02 from before the table.
    EXPECT_EQ("0x0e202", board.read("/factory/ControlBit/RunIn"));
    EXPECT_FALSE(exists("/factory/ControlBit/BB1"));

    // A record without a counter yet counts from the start.
    board.write("/factory/ControlBit/AOI", "0x061");
    expectOk("CtrlBit Set 0x062", "ControlBit=0x06201\r\n");

    // A record cut short or naming no station is not read past its end.
    for (const char* record : {"0x0", "0xzz202", "0x1f202"}) {
        board.write("/factory/ControlBit/FQC", record);
        expectError("CtrlBit Get 0x10", "pmq_bootflag_get:Read node failed");
    }
}

TEST_F(PmqSystem, LogsAreStreamedAsTheyAre)
{
    startServing();
    expectOk("FQCTestFlag Get", "Camera Test=pass\r\nPixel Color Test = pass\r\n");
    // Reading the log through the command must leave the file as it was.
    EXPECT_EQ("Camera Test=pass\r\nPixel Color Test = pass\r\n", board.read("/tmp/pmq_fqc.log"));

    struct Missing {
        const char* line;
        const char* error;
    } missing[] = {
        {"RuninTestFlag Get", "pmq_runintestlog_get: file is null"},
        {"RUNINLog Get", "pmq_runinlog_get: file is null"},
        {"RUNINUILog Get", "pmq_runinuilog_get: file is null"},
        {"SystemLog Get", "pmq_systemlog_get failed"},
        {"RKELog Get", "pmq_rkelog_get failed"},
        {"UILog Get", "pmq_uilog_get failed"},
    };
    for (const Missing& m : missing) {
        expectError(m.line, m.error);
    }

    // Grows to just over 3000 bytes of numbered lines, so a piece lost, repeated or out of order
    // anywhere in the stream shows up in the comparison. The CR LF endings must come through
    // unchanged too.
    std::string big;
    for (int i = 0; big.size() < 3000; ++i) {
        big += "line " + std::to_string(i) + " of the UI log\r\n";
    }
    board.write("/last_log/tmp_zol_debug.log1", big);
    // Only the first of the four files exists so far, and the missing ones are no error. Once all
    // are there, they follow each other from 1 to 4 with nothing in between.
    expectOk("UILog Get", big);
    board.write("/last_log/tmp_zol_debug.log2", "two\n");
    board.write("/last_log/tmp_zol_debug.log3", "three\n");
    board.write("/last_log/tmp_zol_debug.log4", big + "four\n");
    expectOk("UILog Get", big + "two\nthree\n" + big + "four\n");
    board.write("/factory/runin_result_log.txt", "<result>1,\n");
    expectOk("RuninTestFlag Get", "<result>1,\n");
}

TEST_F(PmqSystem, BootVariablesAndDownloadMode)
{
    startServing();
    // The three switches become the bits of one number: 1 0 1 gives 4 + 1 = 5. Without arguments
    // the command stores 0.
    expectOk("Penetration Protect 1 0 1");
    expectOk("Penetration Protect");
    EXPECT_EQ((std::vector<std::string>{"fw_setenv is_penetration_protect 5", "fw_setenv is_penetration_protect 0"}),
              commands({"fw_setenv"}));
    const std::string out = station.programOutput();
    EXPECT_NE(std::string::npos,
              out.find("Penetration Protect Setup usb_mode: 1, serial_mode: 0, hid_mode: 1!!!\n"
                       "Penetration Protect Setup 5!!!\n"));

    const Reply alone = run("Enable_Download_mode");
    EXPECT_EQ("Unknown parameters", alone.error);
    EXPECT_EQ("not support", alone.status);
    // Another word: nothing done, nothing sent; the next reply is the empty line's.
    ASSERT_TRUE(station.sendLine("Enable_Download_mode maybe"));
    // There is no reply to wait for, so the log line on the worker's end tells that the command is
    // over. Checking the file any earlier could miss a late write.
    ASSERT_TRUE(logHas("cmd_main_function(Enable_Download_mode maybe): work thread join\n", 3000));
    expectOk("");
    // Still the board's first content, newline included. The command itself writes a bare digit,
    // as the 1 and the 0 further down show.
    EXPECT_EQ("0\n", board.read("/sys/zol/enable_download_mode"));
    expectOk("Enable_Download_mode on");
    // Polled, because the reply may arrive before the reset is written.
    EXPECT_TRUE(waitUntil([&] { return board.read("/sys/zol/self_reset") == "1"; }, 2000));
    EXPECT_EQ("1", board.read("/sys/zol/enable_download_mode"));
    expectOk("Enable_Download_mode off");
    EXPECT_EQ("0", board.read("/sys/zol/enable_download_mode"));
}

TEST_F(PmqSystem, McuUpdateStepsRunInOrder)
{
    startServing();
    expectOk("MCU Ping", "mcu version=01.02.03\nbootloader version=BL01.00\n");
    EXPECT_EQ((std::vector<std::string>{"mcu_update 1", "mcu_update 4", "mcu_update 6"}), commands({"mcu_update"}));
    EXPECT_EQ("0\n", board.read("/sys/zol/mcu"));
    EXPECT_EQ("BL01.00\n", board.read("/factory/mcu_boot"));

    // Empties the log of tool runs, so that commands returns just those of the next command.
    board.write("/var/log/commands.log", "");
    board.write("/factory/hw", "Vehicle key board\n");
    expectOk("MCU Programming");
    // The order is the point of this check: steps 2 and 3 lie between two runs of step 1, and the
    // sequence ends with the same pair, 1 and 4, that Versions runs.
    EXPECT_EQ((std::vector<std::string>{"mcu_update 1", "mcu_update 2", "mcu_update 3", "mcu_update 1",
                                        "mcu_update 4"}),
              commands({"mcu_update"}));
    EXPECT_EQ("0\n", board.read("/sys/zol/mcu"));
    EXPECT_NE(std::string::npos, station.programOutput().find("HWID Vehicle key board\n"));

    board.write("/var/log/commands.log", "");
    const auto start = Clock::now();
    const Reply reply = run("MCU Bootloader Updater");
    EXPECT_EQ("ok", reply.status);
    // The command takes about five seconds by itself; the lower bound leaves 100 ms of slack and
    // fails if that wait is dropped.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 4900);
    EXPECT_EQ((std::vector<std::string>{"mcu_update 1", "mcu_update 2", "mcu_update 5"}), commands({"mcu_update"}));
    // This update leaves the attribute at 1, unlike MCU Ping and MCU Programming, which put it
    // back to 0.
    EXPECT_EQ("1\n", board.read("/sys/zol/mcu"));
}

TEST_F(PmqSystem, ReBootRestartsAfterItsReply)
{
    startServing();
    expectOk("ReBoot");
    // The reply was received above while pmq still ran; the exit comes after it and is waited for
    // separately.
    ASSERT_TRUE(waitUntil([&] { return !station.program().running(); }, 5000));
    EXPECT_TRUE(WIFEXITED(station.program().exitStatus()));
    EXPECT_EQ(0, WEXITSTATUS(station.program().exitStatus()));
    EXPECT_EQ("reboot 0x01234567\n", board.read("/var/log/board-actions"));
}

TEST_F(PmqSystem, HaltWaitsForTheCableThenTellsTheMcuAndPowersOff)
{
    ASSERT_EQ(0, station.startMcu(keytest::binDir()));
    // The values 87 and 99 return below as the two payload bytes of frame 0xAA, in that order.
    board.write("/sys/class/power_supply/bq27500-0/capacity", "87\n");
    board.write("/sys/class/power_supply/bq27500-0/soh", "99\n");
    startServing();
    ASSERT_FALSE(logHas("qas_spi_init fail\n"));
    expectOk("Halt");
    const std::string control = board.path("/run/mcusim.ctl");
    // Fetches the simulator's frame log anew at each call and returns the payloads of one id in
    // the order sent. Retries are dropped first, so a frame that had to be repeated counts once.
    auto framesOf = [&](uint16_t id) {
        std::vector<mcusim::KeyFrame> frames;
        EXPECT_EQ(0, mcusim::controlFrameLog(control, frames));
        std::vector<std::vector<uint8_t>> out;
        for (const mcusim::KeyFrame& f : mcusim::withoutRetries(frames)) {
            if (f.id() == id) {
                out.push_back(f.payload());
            }
        }
        return out;
    };
    // With the cable still in, nothing may happen beyond the reply: no 0xA5 frame, and pmq keeps
    // running.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(framesOf(0xA5).empty());
    EXPECT_TRUE(station.program().running());

    station.pullCable();
    const auto pulled = Clock::now();
    ASSERT_TRUE(waitUntil([&] { return !framesOf(0xA5).empty(); }, 5000));
    // Read as soon as the first 0xA5 has been seen, so the battery values must be in the log by
    // then. Whole lists are compared, so a second frame of either id fails as well.
    EXPECT_EQ((std::vector<std::vector<uint8_t>>{{87, 99}}), framesOf(0xAA));
    EXPECT_EQ((std::vector<std::vector<uint8_t>>{{0x01}}), framesOf(0xA5));
    ASSERT_TRUE(waitUntil([&] { return !station.program().running(); }, 12000));
    // The program must not end sooner than about six seconds after the pull; the wait above allows
    // up to twelve.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pulled).count(), 5900);
    EXPECT_EQ(0, WEXITSTATUS(station.program().exitStatus()));
    // Another command word than the one ReBoot leaves in this file, so the two endings cannot be
    // confused.
    EXPECT_EQ("reboot 0x4321FEDC\n", board.read("/var/log/board-actions"));
}

TEST_F(PmqSystem, DeepSleepSuspendsOnceTheCableIsOut)
{
    startServing();
    // While the cable is in, the command only answers with its notice; the power state has to stay
    // unwritten until the pull.
    expectOk("DeepSleep", "Please remove USB Cable if USB cable connected!\r\n");
    EXPECT_EQ("", board.read("/sys/power/state"));
    station.pullCable();
    ASSERT_TRUE(waitUntil([&] { return board.read("/sys/power/state") == "mem"; }, 6000));
    // Checked right after the suspend request is seen, so the screen has to be blanked by that
    // time.
    EXPECT_EQ("1", board.read("/sys/class/graphics/fb0/blank"));
    // The simulated board does not really stop on the suspend request, so pmq carries on.
    // Replugging must bring the port and the handshake back as after an ordinary pull, here with
    // longer bounds.
    ASSERT_EQ(0, station.replug());
    ASSERT_TRUE(station.waitFor("PMQ serial init ready!\r\n", 10000)) << log();
    ASSERT_TRUE(station.handshake(10000));
    expectOk("");
}

}  // namespace
