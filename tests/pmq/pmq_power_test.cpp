// The battery, charging and wireless-charging commands against the board's
// power-supply attributes.
#include "pmq_device_fixture.h"

#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using simstation::Line;
using simstation::Reply;

// Macros rather than constants, because the paths are built by joining adjacent string literals:
// GAUGE "temp" becomes one literal at compile time, which a const char* could not do.
#define GAUGE "/sys/class/power_supply/bq27500-0/"
#define SUPPLY "/sys/class/power_supply/"

// The two bytes of one pixel in the order they have in the framebuffer file, so they compare
// directly with what pixel() returns.
const std::string kGreen16("\xE0\x07", 2);
using pmqdevice::kRed16;
const std::string kGray16("\xEF\x7B", 2);

struct Attribute {
    const char* path;
    const char* content;  // null: no attribute
};

// Brings one node into the state a case asks for. Null content removes the file, which makes pmq's
// access fail; the result of unlink is ignored, so a node that is already absent is fine.
void lay(keytest::TempBoard& board, const Attribute& a)
{
    if (a.content != nullptr) {
        board.write(a.path, a.content);
    } else {
        unlink(board.path(a.path).c_str());
    }
}

TEST_F(PmqDevices, GaugeReadings)
{
    struct Case {
        Attribute attribute;
        const char* line;
        const char* data;
        const char* error;
    };
    // Each row changes one attribute and nothing is reset between rows, so a removed node stays
    // away until a later row writes it again. A capacity of -1 can be read but is refused with its
    // own error. When capacity is missing, Battery GetCapacity still goes on to the health, and
    // its error text runs into the next label without a line break.
    const Case cases[] = {
        {{GAUGE "temp", "250\n"}, "Battery GetTemp", "Temp=250\n\r\n", "Non"},
        {{GAUGE "temp", nullptr}, "Battery GetTemp", "", "pmq_get_batt_temperature failed"},
        {{GAUGE "bat_id", "2\n"}, "BatteryID Get", "ID=2\n\r\n", "Non"},
        {{GAUGE "bat_id", nullptr}, "BatteryID Get", "", "pmq_get_batt_id failed"},
        {{GAUGE "voltage_now", "3912000\n"}, "Battery GetADC", "ADC=3912000\n\r\n", "Non"},
        {{GAUGE "voltage_now", nullptr}, "Battery GetADC", "", "pmq_get_batt_voltage failed"},
        {{GAUGE "capacity", "87\n"}, "GasGauge Ping", "GasGauge=87\r\n", "Non"},
        {{GAUGE "capacity", "-1\n"}, "GasGauge Ping", "", "pmq_get_batt_ping: can't get info from i2c"},
        {{GAUGE "capacity", nullptr}, "GasGauge Ping", "", "pmq_get_batt_ping failed"},
        {{GAUGE "capacity", "78\n"}, "Battery GetCapacity", "Capacity of Battery=78\nHealth of Battery=96\n", "Non"},
        {{GAUGE "capacity", nullptr}, "Battery GetCapacity",
         "pmq_get_batt_capacity failedCapacity of Battery=Health of Battery=96\n", "pmq_get_batt_capacity failed"},
        {{GAUGE "dfi", "14.2\n"}, "GasGauge CheckDFIVersion", "DFI version=14.2\n\r\n", "dfi version mismatch"},
        {{GAUGE "dfi", "15xyz"}, "GasGauge CheckDFIVersion", "", "Non"},
        {{GAUGE "dfi", nullptr}, "GasGauge CheckDFIVersion", "", "gas gauge dfi did read error"},
    };
    for (const Case& c : cases) {
        lay(board, c.attribute);
        Reply reply = run(c.line);
        EXPECT_EQ(c.data, reply.data) << c.line << " " << (c.attribute.content ? c.attribute.content : "none");
        EXPECT_EQ(c.error, reply.error) << c.line;
        // std::string makes this a comparison of contents; two const char* would be compared by
        // address. In this table the status follows from the error: "Non" goes with "ok", any
        // other text with "error".
        EXPECT_EQ(c.error == std::string("Non") ? "ok" : "error", reply.status) << c.line;
    }
    // The table removed capacity in its last capacity row, so it is written again to leave soh as
    // the only missing node. This case stands outside the table because its status is "error"
    // although the error is "Non".
    board.write(GAUGE "capacity", "78\n");
    unlink(board.path(GAUGE "soh").c_str());
    Reply noHealth = run("Battery GetCapacity");
    EXPECT_EQ("pmq_get_batt_capacity health failed", noHealth.data);
    EXPECT_EQ("Non", noHealth.error);
    EXPECT_EQ("error", noHealth.status);
}

TEST_F(PmqDevices, ChargingForBothVariants)
{
    struct Case {
        const char* hwid;
        std::vector<Attribute> attributes;
        const char* line;
        const char* data;
        const char* error;
        // Content without a line break, such as "500", was written by pmq; content with one, such
        // as "100\n", is the value laid before the run and shows that the node was left alone.
        Attribute after;  // what a node holds afterwards
    };
    // The two variants take the charging current from different nodes: w614 uses the one under
    // battery, w618 the one under Charger.
    const char* kCurrent614 = SUPPLY "battery/current_now";
    const char* kCurrent618 = SUPPLY "Charger/current_now";
    // A negative current is stored as 0, and a missing one fails without touching the node. On
    // w618 "Charging on" writes charge_enabled before it looks at vdd5v_plug, so the node holds
    // "1" even in the rows where the plug check fails. On w614 the switch is the gauge's
    // charge_enabled, and an absent plug does not matter.
    const Case cases[] = {
        {"w618\n", {{kCurrent618, "100\n"}}, "Charging SetCurrent -5", "", "Non", {kCurrent618, "0"}},
        {"w618\n", {{kCurrent618, "100\n"}}, "Charging SetCurrent 500", "", "Non", {kCurrent618, "500"}},
        {"w618\n", {{kCurrent618, "100\n"}}, "Charging SetCurrent", "", "pmq_set_chg_current failed",
         {kCurrent618, "100\n"}},
        {"w618\n", {{kCurrent618, "100\n"}}, "WL Charging SetCurrent 750", "", "Non", {kCurrent618, "750"}},
        {"w618\n", {{kCurrent618, "100\n"}}, "WL Charging SetCurrent", "", "pmq_set_wireless_chg_current failed",
         {kCurrent618, "100\n"}},
        {"w614\n", {{kCurrent614, "100\n"}}, "Charging SetCurrent -5", "", "Non", {kCurrent614, "0"}},
        {"w614\n", {{kCurrent614, "100\n"}}, "WL Charging SetCurrent 750", "", "Non", {kCurrent614, "750"}},
        {"w618\n", {{SUPPLY "Charger/vdd5v_plug", "0\n"}}, "Charging on",
         "Fatal error : Charger Vdd5V_plug is not detected!\r\n", "pmq_set_chg_on : check vdd5v_plug_detect_pin failed.",
         {SUPPLY "Charger/charge_enabled", "1"}},
        {"w618\n", {{SUPPLY "Charger/vdd5v_plug", nullptr}}, "Charging on",
         "Fatal error : Charger Vdd5V_plug node is not created!\r\n", "pmq_set_chg_on failed",
         {SUPPLY "Charger/charge_enabled", "1"}},
        {"w618\n", {{SUPPLY "Charger/charge_enabled", nullptr}}, "Charging on", "", "pmq_set_chg_on failed",
         {SUPPLY "Charger/charge_enabled", nullptr}},
        {"w618\n", {{SUPPLY "Charger/charge_enabled", "1\n"}}, "Charging maybe", "", "pmq_set_chg_on failed",
         {SUPPLY "Charger/charge_enabled", "1\n"}},
        {"w618\n", {{SUPPLY "Charger/vdd5v_plug", "0\n"}}, "Charging off", "", "Non",
         {SUPPLY "Charger/charge_enabled", "0"}},
        {"w614\n", {{SUPPLY "Charger/vdd5v_plug", "0\n"}, {GAUGE "charge_enabled", "0\n"}}, "Charging ON", "", "Non",
         {GAUGE "charge_enabled", "1"}},
    };
    for (const Case& c : cases) {
        board.write("/sys/zol/hwid", c.hwid);
        // Defaults come before the row's own attributes, which may override them. Writing both
        // nodes each time also restores one that the previous row removed.
        board.write(SUPPLY "Charger/charge_enabled", "0\n");
        board.write(SUPPLY "Charger/vdd5v_plug", "1\n");
        for (const Attribute& a : c.attributes) {
            lay(board, a);
        }
        Reply reply = run(c.line);
        EXPECT_EQ(c.data, reply.data) << c.line << " " << c.hwid;
        EXPECT_EQ(c.error, reply.error) << c.line << " " << c.hwid;
        if (c.after.content != nullptr) {
            EXPECT_EQ(c.after.content, board.read(c.after.path)) << c.line << " " << c.hwid;
        } else {
            // Null means that the command must not have created the missing node.
            EXPECT_NE(0, access(board.path(c.after.path).c_str(), F_OK));
        }
    }
}

TEST_F(PmqDevices, WirelessBoardLevel)
{
    struct Case {
        const char* online;  // null: no node
        const char* status;
        const char* lines;
        const char* error;
    };
    // Discharging still counts as a pass and is reported as "No Charging", while Full is printed
    // but ends in an error. With online at 0 or missing, the charging status is not reported at
    // all. The closing lines with code 0x0 are the same for passes and failures.
    const Case cases[] = {
        {"1\n", "Charging\n", "Status=Charging\r\n", "Non"},
        {"1\n", "Discharging\n", "Status=No Charging\r\n", "Non"},
        {"1\n", "Full\n", "Status=Full\r\n", "WLC Get Status error"},
        {"0\n", "Charging\n", "WLC is not online!\r\n", "WLC Get Status error"},
        {nullptr, "Charging\n", "Fatal error : WLC online node is not created!\r\n", "WLC Get Status Node check error"},
    };
    for (const Case& c : cases) {
        lay(board, {SUPPLY "wireless/online", c.online});
        board.write(GAUGE "status", c.status);
        // Board level is selected anew for each case, since GetStatus is refused when no mode is
        // set, as the "early" reply further down shows.
        Reply mode = run("WL Charging BL");
        EXPECT_EQ("WLC in SMT\r\n", mode.data);
        EXPECT_EQ("ok", mode.status);
        Reply reply = run("WL Charging GetStatus");
        EXPECT_EQ(std::string(c.lines) + "WLC GetStatus SMT Done\r\nWLC ERROR CODE=0x0\r\n", reply.data) << c.status;
        EXPECT_EQ(c.error, reply.error) << c.status;
    }
    // After a pass the current is read at board level once; the mode is
    // cleared by it.
    board.write(SUPPLY "wireless/online", "1\n");
    board.write(GAUGE "status", "Charging\n");
    EXPECT_EQ("ok", run("WL Charging BL").status);
    EXPECT_EQ("ok", run("WL Charging GetStatus").status);
    Reply current = run("Battery GetCurrent");
    EXPECT_EQ("WLC_BAT_current-Board Level\r\nCurrent=-84000\n\r\n", current.data);
    EXPECT_EQ("ok", current.status);
    EXPECT_EQ("Current=-84000\n\r\n", run("Battery GetCurrent").data);

    // The first GetCurrent has used up the mode, so GetStatus now finds neither board level nor
    // system level selected.
    Reply early = run("WL Charging GetStatus");
    EXPECT_EQ("WLC GetStatus SMT/Assembly Line Error\r\nWLC ERROR CODE=0x0\r\n", early.data);
    EXPECT_EQ("WLC Get Status error", early.error);

    Reply off = run("WL Charging off");
    EXPECT_EQ("WLC on\r\n", off.data);
    EXPECT_EQ("ok", off.status);
    EXPECT_EQ("0", board.read(SUPPLY "Charger/charge_enabled"));
    // An unknown word and a missing one are treated alike: the message is in the data, and only
    // the status tells of the failure, because the error stays "Non".
    for (const char* line : {"WL Charging xyz", "WL Charging"}) {
        Reply other = run(line);
        EXPECT_EQ("WL Charging no such parameters\r\n", other.data) << line;
        EXPECT_EQ("Non", other.error);
        EXPECT_EQ("error", other.status);
    }
}

class PmqWireless : public PmqDevices {
protected:
    // Waits for what pmq and the station do next: far beyond any normal
    // delay, for a machine running many tests on few cores.
    static constexpr int kSlowMs = 30000;
    // Replaces the inherited SetUp with nothing, so each test has to call startServing() itself
    // and can choose the line it serves on.
    void SetUp() override {}
    std::string pixel(int x, int y) const
    {
        // Rows are 240 pixels wide with two bytes per pixel: (230, 310) starts at (310 * 240 +
        // 230) * 2 = 149260. substr throws if the file is shorter than that offset.
        return board.read("/dev/fb0").substr((static_cast<size_t>(y) * 240 + static_cast<size_t>(x)) * 2, 2);
    }
    bool waitScreen(const std::string& colour, int ms)
    {
        // The two points lie near opposite corners, so a screen that is only partly painted does
        // not count as done.
        return waitUntil([&] { return pixel(10, 10) == colour && pixel(230, 310) == colour; }, ms);
    }
    void startSystemLevel()
    {
        // SL must come before GetStatus, which here answers at once that it is ready. The result
        // of the test itself arrives later as a second reply, which the caller reads with
        // readReply().
        EXPECT_EQ("WLC in Assembly Line\r\n", run("WL Charging SL").data);
        Reply ready = run("WL Charging GetStatus");
        EXPECT_EQ("Status=ReadyToCharging\r\n", ready.data);
        EXPECT_EQ("ok", ready.status);
    }
    // The station answers the announcement after the re-plug; the busy
    // command holds back the handshake's closing reply.
    void answerAfterReplug()
    {
        // These waits must keep this order, and must be over before the caller reads the final
        // reply. A failing ASSERT leaves only this helper; the calling test carries on with its
        // next step.
        ASSERT_TRUE(station.waitFor("PMQ Ready\r\n", kSlowMs));
        ASSERT_TRUE(station.sendLine("PMQ Alive"));
        ASSERT_TRUE(station.waitFor("Recv:\r\nusb cable connected\r\n", kSlowMs));
    }
    void expectRecord()
    {
        // The record holds nine C_Test lines followed by the usual Current line, all with the
        // board's -84000. It is read through the same command that reports a single current at
        // other times.
        Reply current = run("Battery GetCurrent");
        std::string expected = "WLC_BAT_current-System Level\r\nWLC Status=Charging\n\r\n";
        for (int i = 0; i < 9; ++i) {
            expected += "C_Test=-84000\n\r\n";
        }
        expected += "Current=-84000\n\r\n";
        EXPECT_EQ(expected, current.data);
        EXPECT_EQ("ok", current.status);
    }
};

TEST_F(PmqWireless, SystemLevelPass)
{
    startServing();
    startSystemLevel();
    // The charger's state is laid before the cable is pulled, so the test finds a charging pad as
    // soon as it starts.
    board.write(SUPPLY "wireless/online", "1\n");
    board.write(GAUGE "status", "Charging\n");
    station.pullCable();
    // While the cable is out the station cannot receive a reply, so the screen is the only sign of
    // the result. Plugging in again before green would turn this into the failure case below.
    ASSERT_TRUE(waitScreen(kGreen16, 20000));
    ASSERT_EQ(0, station.replug());
    answerAfterReplug();
    Reply done;
    ASSERT_TRUE(station.readReply(done, kSlowMs));
    EXPECT_EQ("WLC GetStatus Assembly Line Done\r\nWLC ERROR CODE=0x0\r\n", done.data);
    EXPECT_EQ("Non", done.error);
    EXPECT_EQ("ok", done.status);
    // Gray replaces the result colour once the final reply has been sent.
    EXPECT_TRUE(waitScreen(kGray16, kSlowMs));
    expectRecord();
}

TEST_F(PmqWireless, SystemLevelFailureWhenTheCableComesBackFirst)
{
    startServing();
    startSystemLevel();
    board.write(SUPPLY "wireless/online", "0\n");
    station.pullCable();
    // Waiting for this log line first makes the pause below count from the moment pmq noticed the
    // removal, so the cable does not come back before the test is under way.
    ASSERT_TRUE(logHas("Monitoring_USB_status : USB Cable removed, 1!\n", kSlowMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    ASSERT_EQ(0, station.replug());
    // Red is awaited before the station answers the handshake: the failure is shown without any
    // help from the station.
    ASSERT_TRUE(waitScreen(kRed16, kSlowMs));
    answerAfterReplug();
    Reply done;
    ASSERT_TRUE(station.readReply(done, kSlowMs));
    EXPECT_EQ("WLC Error\r\nWLC GetStatus Assembly Line Done\r\nWLC ERROR CODE=0x5\r\n", done.data);
    EXPECT_EQ("WLC Get Status Timeout", done.error);
    EXPECT_EQ("timeout", done.status);
    // An ordinary command still works after the timeout, so the server has returned to its normal
    // loop.
    EXPECT_EQ("Temp=251\n\r\n", run("Battery GetTemp").data);
}

// On the debug UART the line stays open: the test runs without waiting for
// a cable, and the server reads commands again afterwards.
TEST_F(PmqWireless, SystemLevelPassOnTheDebugUart)
{
    startServing(Line::Uart);
    startSystemLevel();
    // No cable pull marks the start on this line, so pmq may already be looking at these nodes
    // while they are written.
    board.write(SUPPLY "wireless/online", "1\n");
    board.write(GAUGE "status", "Charging\n");
    Reply done;
    ASSERT_TRUE(station.readReply(done, 20000));
    EXPECT_EQ("WLC GetStatus Assembly Line Done\r\nWLC ERROR CODE=0x0\r\n", done.data);
    EXPECT_EQ("ok", done.status);
    EXPECT_TRUE(waitScreen(kGray16, kSlowMs));
    expectRecord();
}

TEST_F(PmqDevices, SuspendTest)
{
    Reply reply = run("BatteryLow Ping");
    EXPECT_EQ("System Go to suspend!\r\nSystem Wakeup!\r\n", reply.data);
    EXPECT_EQ("ok", reply.status);
    // The node is a plain file here, so writing "mem" suspends nothing and the wake-up line
    // follows directly.
    EXPECT_EQ("mem", board.read("/sys/power/state"));
    // Without the node the write fails; the wake-up line is still printed after the failure
    // message.
    unlink(board.path("/sys/power/state").c_str());
    Reply failed = run("BatteryLow Ping");
    EXPECT_EQ("System Go to suspend!\r\nSystem Suspend Failed!\r\nSystem Wakeup!\r\n", failed.data);
    EXPECT_EQ("pmq_battery_low_test failed", failed.error);
}

TEST_F(PmqDevices, BatteryInfoReport)
{
    // The node holds a decimal number and the report prints it in hex with its bits: 9585 = 0x2571
    // = 0010 0101 0111 0001. The names in the expected text follow from bit 15 down to bit 0, so
    // INT_BREM is the first 1 and TEMPS the last.
    board.write(GAUGE "op_config", "9585\n");
    const std::string report =
        "gas_gauge_control_status=0x8193\n"
        "FAS=0,SS=1,CCA=0,BCA=0,OCVCMDCOMP=0,OCVFAIL=0,INITCOMP=0,HIBERNATE=0,SNOOZE=0,SLEEP=0,LDMD=0,RUP_DIS=0,"
        "VOK=0,QEN=1\n"
        "gas_gauge_ar=0\ngas_gauge_artte=65535\ngas_gauge_capacity=78\ngas_gauge_temp=251\n"
        "gas_gauge_voltage=3912000\ngas_gauge_current=-84000\n"
        "gas_gauge_flags=0x300\n"
        "OTC=0,OTD=0,CALMODE=0,CHG_INH=0,XCHG=0,FC=1,CHG=1,OCV_GD=0,WAIT_ID=0,BAT_DET=0,SOC1=0,SYSDOWN=0,DSG=0\n";
    // Kept apart from the text before and after it, so that the second run can expect the same
    // report without just this line.
    const std::string nac = "gas_gauge_nac=1104\n";
    const std::string rest =
        "gas_gauge_fac=1120\ngas_gauge_rm=1092\ngas_gauge_fcc=1400\ngas_gauge_si=-84\ngas_gauge_cc=12\n"
        "gas_gauge_ic=1500\ngas_gauge_resscale=0\n"
        "gas_gauge_opconfig=0x2571\n"
        "RESCAP=0,BATG_POL=0,INT_BREM=1,PFC_CFG1=0,PFC_CFG0=0,IWAKE=1,RSNS1=0,RSNS0=1,INT_YURV=0,IDSELEN=1,SLEEP=1,"
        "RMFCC=1,SOCI_POL=0,BATG_POL=0,BATL_POL=0,TEMPS=1\n"
        "gas_gauge_dc=1500\ngas_gauge_ufrm=1092\ngas_gauge_frm=1092\ngas_gauge_uffcc=1400\ngas_gauge_ffcc=1400\n"
        "gas_gauge_ufsoc=78\ngas_gauge_tte=46800\n";
    Reply whole = run("BatteryInfo Get");
    EXPECT_EQ(report + nac + rest, whole.data);
    EXPECT_EQ("ok", whole.status);

    // One unreadable node does not stop the report: its line is left out, the later ones still
    // follow, and the error names the node.
    unlink(board.path(GAUGE "nac").c_str());
    Reply partial = run("BatteryInfo Get");
    EXPECT_EQ(report + rest, partial.data);
    EXPECT_EQ("gas_gauge_nac failed", partial.error);
    EXPECT_EQ("error", partial.status);
}

TEST_F(PmqDevices, GaugeProgrammingRunsTheUpdateTool)
{
    Reply reply = run("GasGauge Programming");
    EXPECT_EQ("ok", reply.status);
    // The line break in the searched text ensures that -f is the last argument of the call.
    EXPECT_NE(std::string::npos, commands().find("dfi_update_w618 -f\n")) << commands();
}

}  // namespace
