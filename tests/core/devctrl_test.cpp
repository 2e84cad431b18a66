/*
 * Checks the device control functions against a temporary board whose sysfs attributes are plain
 * files. Two tables cover the simple cases: writers must put an exact text into their attribute,
 * readers must turn its content into a number, and both are tried with the attribute missing. The
 * remaining tests follow behaviour that spans several attributes or calls, such as the charger
 * state, the touch panel during wireless charging and the table of function pointers filled by
 * initdev. Some functions also keep state in globals, which the tests set before use and put back
 * afterwards.
 */
#include "dev_ctrl_ops.h"
#include "devctrl.h"

#include "board.h"
#include "temp_board.h"

#include <gtest/gtest.h>
#include <lite/test_hooks.h>

#include <functional>
#include <string.h>
#include <unistd.h>

namespace {

bool exists(const keytest::TempBoard& b, const char* node)
{
    return access(b.path(node).c_str(), F_OK) == 0;
}

// Puts a node back as the board laid it once a case is done with it, so the
// cases of a table can share one board.
class RestoreNode {
public:
    // Reads the node at once, so it has to be created before the case changes or removes the
    // attribute. The destructor writes the text back, which also brings back a node that was
    // unlinked.
    RestoreNode(const keytest::TempBoard& b, const char* node) : board_(b), node_(node), saved_(b.read(node)) {}
    ~RestoreNode() { board_.write(node_, saved_); }

private:
    // Only a reference and a pointer are kept, so the board and the node's name must outlive this
    // object; in the tests it is a local declared after the board.
    const keytest::TempBoard& board_;
    const char* node_;
    std::string saved_;
};

// One call and the attribute it must change. written is the exact text without a line feed, and
// its length is also the result expected from op.
struct WriteCase {
    const char* what;
    // A wrapped call, since the functions take different arguments or none; the table fixes the
    // argument and leaves a plain call to make.
    std::function<int()> op;
    const char* node;
    const char* written;
};

// Attributes that force something off turn the sense round: switching the touch panel on writes
// "0" to tsForcePowerOff, and the display on writes "0" to blank. For functions that write several
// attributes, a row names the one whose write gives the result, so "pm screen gone" looks at the
// press count rather than at pmgui_state.
const WriteCase kWrites[] = {
    {"backlight on", [] { return devctrl_enable_backlight(true); }, "/sys/class/backlight/mxs-bl/brightness", "80"},
    {"backlight off", [] { return devctrl_enable_backlight(false); }, "/sys/class/backlight/mxs-bl/brightness", "0"},
    {"charging on", [] { return devctrl_enable_charging(true); }, "/sys/class/power_supply/Charger/charge_enabled", "1"},
    {"charging off", [] { return devctrl_enable_charging(false); }, "/sys/class/power_supply/Charger/charge_enabled", "0"},
    {"display on unblanks", [] { return devctrl_enable_display(true); }, "/sys/class/graphics/fb0/blank", "0"},
    {"display off blanks", [] { return devctrl_enable_display(false); }, "/sys/class/graphics/fb0/blank", "1"},
    {"touch panel on", [] { return devctrl_enable_tp(true); }, "/sys/class/input/input1/tsForcePowerOff", "0"},
    {"touch panel off", [] { return devctrl_enable_tp(false); }, "/sys/class/input/input1/tsForcePowerOff", "1"},
    {"abs report on", [] { return devctrl_enable_tp_abs_report(true); }, "/sys/class/input/input1/tsReportFlag", "1"},
    {"abs report off", [] { return devctrl_enable_tp_abs_report(false); }, "/sys/class/input/input1/tsReportFlag", "0"},
    {"display default on", [] { return devctrl_set_display_default(true); }, "/sys/class/LCM/OT022/wirelessflag", "0"},
    {"display default off", [] { return devctrl_set_display_default(false); }, "/sys/class/LCM/OT022/wirelessflag", "1"},
    {"panel enters wireless mode", [] { return devctrl_set_tp_default(true); }, "/sys/class/input/input1/tswirelessflag", "1"},
    {"panel leaves wireless mode", [] { return devctrl_set_tp_default(false); }, "/sys/class/input/input1/tswirelessflag", "0"},
    {"lock power switch", [] { return devctrl_lock_pswitch(); }, "/sys/zol/pswitch_lock", "1"},
    {"stop refresh", [] { return devctrl_lcm_stop_refresh(true); }, "/sys/class/LCM/OT022/stoprefresh", "1"},
    {"resume refresh", [] { return devctrl_lcm_stop_refresh(false); }, "/sys/class/LCM/OT022/stoprefresh", "0"},
    {"pm screen shown", [] { return devctrl_pmgui_start(); }, "/sys/zol/pmgui_state", "1"},
    {"pm screen gone", [] { return devctrl_pmgui_end(); }, "/sys/zol/pswitch_count", "0"},
    {"setup switches the panel on last", [] { return devctrl_setup(); }, "/sys/class/input/input1/tsForcePowerOff", "0"},
};

TEST(DevCtrl, WritersPutTheirValueAndFailWithMinusOneOnAMissingAttribute)
{
    keytest::TempBoard board;
    for (const WriteCase& c : kWrites) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop, so the attribute is back before the next row, which may use
        // the same node.
        const RestoreNode restore(board, c.node);
        // The old text is longer than any value in the table: a write that did not replace it
        // whole would leave "80ale value" instead of "80".
        board.write(c.node, "stale value\n");
        // Success is the number of bytes written, not 0: "80" gives 2 and "0" gives 1.
        EXPECT_EQ(static_cast<int>(strlen(c.written)), c.op());
        EXPECT_EQ(c.written, board.read(c.node));

        // The same call again, now without its attribute. The kernel provides sysfs attributes and
        // a writer cannot make them, so a file appearing here would hide a wrong path.
        unlink(board.path(c.node).c_str());
        EXPECT_EQ(-1, c.op());
        EXPECT_FALSE(exists(board, c.node)) << "a missing attribute must not be created";
    }
}

TEST(DevCtrl, PowerManagementScreenResetsThePressCountAndSetupUnblanksTheDisplay)
{
    keytest::TempBoard board;
    // Both attributes start with values other than the expected ones, so a call that writes
    // nothing cannot pass.
    board.write("/sys/zol/pswitch_count", "4\n");
    board.write("/sys/zol/pmgui_state", "0\n");
    devctrl_pmgui_start();
    EXPECT_EQ("0", board.read("/sys/zol/pswitch_count"));
    EXPECT_EQ("1", board.read("/sys/zol/pmgui_state"));
    // The count is raised again because the start of the screen has just cleared it; otherwise the
    // reset at the end would go unseen.
    board.write("/sys/zol/pswitch_count", "2\n");
    devctrl_pmgui_end();
    EXPECT_EQ("0", board.read("/sys/zol/pswitch_count"));
    EXPECT_EQ("0", board.read("/sys/zol/pmgui_state"));

    // The table checks setup only by its last write, to the touch panel. This covers the display,
    // which the result of the call does not reveal.
    board.write("/sys/class/graphics/fb0/blank", "1\n");
    devctrl_setup();
    EXPECT_EQ("0", board.read("/sys/class/graphics/fb0/blank"));
}

// One reader, the content of its attribute and the number it must return. An empty content and a
// nullptr are different cases: an empty capacity reads 0, a missing one -1.
struct ReadCase {
    const char* what;
    std::function<int()> op;
    const char* node;
    const char* content;  // nullptr: the attribute is missing
    int expected;
};

// The capacity reader takes the first number that is not negative: "-1\n57\n" gives 57, but "-3 x
// 40\n" gives 0 because the scan ends at the word. The current is held at the int limit, so
// 99999999999 becomes 2147483647. The hardware id must match with its line feed, so "w618" alone
// is unknown. "ac online" writes only the ac attribute, which shows that either source counts as
// cable charging.
const ReadCase kReads[] = {
    {"voltage", devctrl_get_batt_voltage, "/sys/class/power_supply/bq27500-0/voltage_now", "3912000\n", 3912000},
    {"voltage missing", devctrl_get_batt_voltage, "/sys/class/power_supply/bq27500-0/voltage_now", nullptr, -1},
    {"capacity skips a leading -1", devctrl_get_batt_capacity, "/sys/class/power_supply/bq27500-0/capacity", "-1\n57\n", 57},
    {"capacity empty", devctrl_get_batt_capacity, "/sys/class/power_supply/bq27500-0/capacity", "", 0},
    {"capacity only negative", devctrl_get_batt_capacity, "/sys/class/power_supply/bq27500-0/capacity", "-1\n", 0},
    {"capacity not a number", devctrl_get_batt_capacity, "/sys/class/power_supply/bq27500-0/capacity", "n/a\n", 0},
    {"capacity stops at a word", devctrl_get_batt_capacity, "/sys/class/power_supply/bq27500-0/capacity", "-3 x 40\n", 0},
    {"capacity missing", devctrl_get_batt_capacity, "/sys/class/power_supply/bq27500-0/capacity", nullptr, -1},
    {"soh", devctrl_get_batt_soh, "/sys/class/power_supply/bq27500-0/soh", "96\n", 96},
    {"soh missing", devctrl_get_batt_soh, "/sys/class/power_supply/bq27500-0/soh", nullptr, -1},
    {"temperature below zero", devctrl_get_temperature, "/sys/class/power_supply/bq27500-0/temp", "-45\n", -45},
    {"temperature missing", devctrl_get_temperature, "/sys/class/power_supply/bq27500-0/temp", nullptr, 0},
    {"temperature garbage", devctrl_get_temperature, "/sys/class/power_supply/bq27500-0/temp", "hot\n", 0},
    {"current discharging", devctrl_get_batt_current, "/sys/class/power_supply/bq27500-0/current_now", "-84000\n", -84000},
    {"current saturates", devctrl_get_batt_current, "/sys/class/power_supply/bq27500-0/current_now", "99999999999\n", 2147483647},
    {"current missing", devctrl_get_batt_current, "/sys/class/power_supply/bq27500-0/current_now", nullptr, 0},
    {"battery low", devctrl_display_battery_low_check, "/sys/class/LCM/OT022/batterylow", "1\n", 1},
    {"battery fine", devctrl_display_battery_low_check, "/sys/class/LCM/OT022/batterylow", "0\n", 0},
    {"battery low unreadable", devctrl_display_battery_low_check, "/sys/class/LCM/OT022/batterylow", nullptr, 0},
    {"on the wireless charger", devctrl_is_wireless_charging, "/sys/class/power_supply/wireless/online", "1\n", 1},
    {"wireless unreadable", devctrl_is_wireless_charging, "/sys/class/power_supply/wireless/online", nullptr, 0},
    {"usb online", devctrl_is_usb_charging, "/sys/class/power_supply/usb/online", "1\n", 1},
    {"ac online", devctrl_is_usb_charging, "/sys/class/power_supply/ac/online", "1\n", 1},
    {"usb unreadable", devctrl_is_usb_charging, "/sys/class/power_supply/usb/online", nullptr, 0},
    {"panel forced off", devctrl_tp_poweroff_status, "/sys/class/input/input1/tsForcePowerOff", "1\n", 1},
    {"panel on", devctrl_tp_poweroff_status, "/sys/class/input/input1/tsForcePowerOff", "0\n", 0},
    {"panel state unreadable", devctrl_tp_poweroff_status, "/sys/class/input/input1/tsForcePowerOff", nullptr, 0},
    {"hwid w614", devctrl_get_hwid, "/sys/zol/hwid", "w614\n", 1},
    {"hwid w618", devctrl_get_hwid, "/sys/zol/hwid", "w618\n", 2},
    {"hwid w618-2", devctrl_get_hwid, "/sys/zol/hwid", "w618-2\n", 3},
    {"hwid without line feed", devctrl_get_hwid, "/sys/zol/hwid", "w618", 0},
    {"hwid unknown", devctrl_get_hwid, "/sys/zol/hwid", "w620\n", 0},
    {"hwid missing", devctrl_get_hwid, "/sys/zol/hwid", nullptr, 0},
    {"real suspend on w618-2", devctrl_support_wl_real_suspend, "/sys/zol/hwid", "w618-2\n", 1},
    {"no real suspend on w618", devctrl_support_wl_real_suspend, "/sys/zol/hwid", "w618\n", 0},
    {"power switch pressed", devctrl_state_pswitch, "/sys/zol/pswitch_count", "2\n", 2},
    {"power switch count missing", devctrl_state_pswitch, "/sys/zol/pswitch_count", nullptr, 0},
};

TEST(DevCtrl, ReadersParseTheirAttributeAndAMissingVoltageCapacityOrHealthReadsMinusOneAnyOtherZero)
{
    keytest::TempBoard board;
    for (const ReadCase& c : kReads) {
        SCOPED_TRACE(c.what);
        // Taken before the content changes, so that a row with a missing attribute does not spoil
        // later rows that read the same node.
        const RestoreNode restore(board, c.node);
        if (c.content != nullptr) {
            board.write(c.node, c.content);
        } else {
            unlink(board.path(c.node).c_str());
        }
        EXPECT_EQ(c.expected, c.op());
    }
}

// Reading the press count has a side effect: a count above zero also sets pswitch_queue for the
// user interface, while a count of zero leaves it alone.
TEST(DevCtrl, PowerSwitchPressIsQueuedForTheUi)
{
    keytest::TempBoard board;
    // The queue is a global that outlives the board, so it is cleared here and again at the end to
    // keep other tests independent.
    pswitch_queue = 0;
    board.write("/sys/zol/pswitch_count", "0\n");
    EXPECT_EQ(0, devctrl_state_pswitch());
    EXPECT_EQ(0, pswitch_queue);
    board.write("/sys/zol/pswitch_count", "1\n");
    EXPECT_EQ(1, devctrl_state_pswitch());
    EXPECT_EQ(1, pswitch_queue);
    pswitch_queue = 0;
}

// The gauge's word is weighed against the three power sources. "Full" holds only while one of them
// is online and otherwise means discharging; "Unknown" becomes charging with a source and stays
// unknown without one. "Charging" is believed even with no source, "Discharging" even with USB
// online. A missing status gives -1, whereas an empty one counts as discharging.
TEST(DevCtrl, ChargerStateFollowsTheGaugeAndThePowerSources)
{
    struct Case {
        const char* status;  // nullptr: attribute missing
        const char* usb;
        const char* ac;
        const char* wireless;
        int expected;
    } cases[] = {
        {"Full\n", "1", "0", "0", DEVCTRL_BATT_FULL},
        {"Full\n", "0", "1", "0", DEVCTRL_BATT_FULL},
        {"Full\n", "0", "0", "1", DEVCTRL_BATT_FULL},
        {"Full\n", "0", "0", "0", DEVCTRL_BATT_DISCHARGING},
        {"Discharging\n", "1", "0", "0", DEVCTRL_BATT_DISCHARGING},
        {"Charging\n", "0", "0", "0", DEVCTRL_BATT_CHARGING},
        {"Unknown\n", "1", "0", "0", DEVCTRL_BATT_CHARGING},
        {"Unknown\n", "0", "0", "1", DEVCTRL_BATT_CHARGING},
        {"Unknown\n", "0", "0", "0", DEVCTRL_BATT_UNKNOWN},
        {"Not charging\n", "0", "0", "0", DEVCTRL_BATT_DISCHARGING},
        {"", "0", "0", "0", DEVCTRL_BATT_DISCHARGING},
        {nullptr, "1", "0", "0", -1},
    };
    keytest::TempBoard board;
    const char* status = "/sys/class/power_supply/bq27500-0/status";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status != nullptr ? c.status : "(missing)");
        // Only the status can go missing and needs restoring; the three source attributes are
        // written afresh for each case.
        const RestoreNode restore(board, status);
        if (c.status != nullptr) {
            board.write(status, c.status);
        } else {
            unlink(board.path(status).c_str());
        }
        board.write("/sys/class/power_supply/usb/online", c.usb);
        board.write("/sys/class/power_supply/ac/online", c.ac);
        board.write("/sys/class/power_supply/wireless/online", c.wireless);
        EXPECT_EQ(c.expected, devctrl_get_batt_charging());
    }
}

// The steps build on each other: each starts with the attributes and the global flag as the step
// before left them, so they cannot be reordered or taken out singly.
TEST(DevCtrl, TouchPanelIsSwitchedOffWhileChargingWirelesslyAndBackOnAfterwards)
{
    keytest::TempBoard board;
    const char* panel = "/sys/class/input/input1/tsForcePowerOff";
    const char* status = "/sys/class/power_supply/bq27500-0/status";
    const char* wireless = "/sys/class/power_supply/wireless/online";
    // The flag remembers between calls that wireless charging switched the panel off, and a value
    // left by another test would change the first step.
    tp_enter_wireless_charging_mode = 0;

    // Discharging with no wireless session: the panel is left alone.
    board.write(status, "Discharging\n");
    // The line feed is a marker. The function writes a bare "0" or "1", so reading "0\n" back
    // proves that the attribute was not written, even if the value would have been the same.
    board.write(panel, "0\n");
    devctrl_switch_tp_when_Status_changed();
    EXPECT_EQ("0\n", board.read(panel));

    // Charging by cable: nothing changes.
    board.write(status, "Charging\n");
    board.write(wireless, "0\n");
    devctrl_switch_tp_when_Status_changed();
    EXPECT_EQ("0\n", board.read(panel));
    EXPECT_EQ(0, tp_enter_wireless_charging_mode);

    // On the wireless charger the panel goes off.
    board.write(wireless, "1\n");
    devctrl_switch_tp_when_Status_changed();
    // No line feed this time: the function itself has written the value.
    EXPECT_EQ("1", board.read(panel));
    EXPECT_EQ(1, tp_enter_wireless_charging_mode);

    // Already off: not written again.
    board.write(panel, "1\n");
    // The marker is back in place, so a second write of the same value would show as "1" without
    // the line feed.
    devctrl_switch_tp_when_Status_changed();
    EXPECT_EQ("1\n", board.read(panel));

    // "Full" changes nothing; charging ends ("Unknown" as well as "Discharging").
    board.write(status, "Full\n");
    devctrl_switch_tp_when_Status_changed();
    EXPECT_EQ("1\n", board.read(panel));
    // The wireless source still reads "1" here, so it is the status word alone that ends the
    // session and brings the panel back.
    board.write(status, "Unknown\n");
    devctrl_switch_tp_when_Status_changed();
    EXPECT_EQ("0", board.read(panel));
    EXPECT_EQ(0, tp_enter_wireless_charging_mode);

    // A missing status attribute changes nothing.
    tp_enter_wireless_charging_mode = 1;
    unlink(board.path(status).c_str());
    EXPECT_EQ(0, devctrl_switch_tp_when_Status_changed());
    EXPECT_EQ(1, tp_enter_wireless_charging_mode);
    tp_enter_wireless_charging_mode = 0;
}

TEST(DevCtrl, McuChargerPinOperationsZeroToThreeOnly)
{
    keytest::TempBoard board;
    const char* node = "/sys/zol/mcu_control_wlc";
    for (int op = 0; op <= 3; ++op) {
        devctrl_set_mcu_wlc_pins(op);
        EXPECT_EQ(std::to_string(op), board.read(node));
    }
    // A text the function could not have written itself, so both calls outside the range are shown
    // to leave the attribute alone.
    board.write(node, "untouched");
    devctrl_set_mcu_wlc_pins(4);
    devctrl_set_mcu_wlc_pins(-1);
    EXPECT_EQ("untouched", board.read(node));
}

TEST(DevCtrl, WirelessChargerLinesAreOutputsDrivenActiveLow)
{
    keytest::TempBoard board;
    // Both lines start as inputs, so that "out" can only come from the setup call.
    board.write("/sys/class/gpio/gpio26/direction", "in");
    board.write("/sys/class/gpio/gpio27/direction", "in");
    EXPECT_EQ(0, devctrl_setup_WLC());
    EXPECT_EQ("out", board.read("/sys/class/gpio/gpio26/direction"));
    EXPECT_EQ("out", board.read("/sys/class/gpio/gpio27/direction"));
    // Each write replaces the file's content, so only the last exported number can be read back.
    EXPECT_EQ("26", board.read("/sys/class/gpio/export"));  // exported after 27

    // Active low: enabling the charger writes "0" to both lines and disabling it writes "1". Here
    // 0 means success, unlike the attribute writers, which return the number of bytes.
    EXPECT_EQ(0, devctrl_control_WLC(true));
    EXPECT_EQ("0", board.read("/sys/class/gpio/gpio26/value"));
    EXPECT_EQ("0", board.read("/sys/class/gpio/gpio27/value"));
    EXPECT_EQ(0, devctrl_control_WLC(false));
    EXPECT_EQ("1", board.read("/sys/class/gpio/gpio26/value"));
    EXPECT_EQ("1", board.read("/sys/class/gpio/gpio27/value"));

    // One missing line is enough for a failure, even though the other could still be written.
    unlink(board.path("/sys/class/gpio/gpio26/value").c_str());
    EXPECT_NE(0, devctrl_control_WLC(true));
}

TEST(DevCtrl, SuspendWritesMemToThePowerState)
{
    keytest::TempBoard board;
    // Starts with a list of states, as the kernel shows it on reading, so the plain "mem"
    // afterwards must come from the call.
    board.write("/sys/power/state", "freeze mem\n");
    devctrl_do_suspend();
    EXPECT_EQ("mem", board.read("/sys/power/state"));

    unlink(board.path("/sys/power/state").c_str());
    devctrl_do_suspend();
    // The call must also get along without the attribute, and must not create it in passing.
    EXPECT_FALSE(exists(board, "/sys/power/state"));
}

TEST(DevCtrl, ClearingTheTouchQueueAlwaysFlushesTheToolkitsEvents)
{
    keytest::TempBoard board;
    // Tracing goes on before the counters are reset, so the counts below start from zero whatever
    // ran earlier in the process.
    lite_test_trace_enable(1);
    lite_test_trace_reset();
    devctrl_clear_touch_event_queue();  // the board's event FIFO: no reader, must not block
    EXPECT_EQ(1, lite_test_trace_count("lite_Clean_touch_event"));
    unlink(board.path("/dev/input/event1").c_str());
    devctrl_clear_touch_event_queue();
    // The counter runs on: 2 means that the second call also reached the toolkit, although the
    // event node was gone.
    EXPECT_EQ(2, lite_test_trace_count("lite_Clean_touch_event"));
    EXPECT_FALSE(exists(board, "/dev/input/event1"));
    lite_test_trace_enable(0);
}

TEST(DevCtrl, InitdevFillsAllSlotsInOrder)
{
    initdev();
    const DevCtrlOps* ops = proxyComponent();
    ASSERT_NE(nullptr, ops);
    // An untyped view of the table, so a loop can visit slots whose function types differ. The
    // pointers are compared here and not called through this type.
    void (*slots[DEVCTRL_OPS_COUNT])();
    static_assert(sizeof slots == sizeof *ops, "one pointer per slot");
    memcpy(slots, ops, sizeof slots);
    // A slot that initdev forgot would stay null and fail only when some caller used it; the
    // message names its index.
    for (int i = 0; i < DEVCTRL_OPS_COUNT; ++i) {
        EXPECT_NE(nullptr, slots[i]) << "slot " << i;
    }
    // Fixed positions spread over the table: a function added or dropped in the middle keeps the
    // slots filled but shifts the later ones, which these comparisons catch.
    EXPECT_EQ(reinterpret_cast<void (*)()>(&devctrl_get_batt_voltage), slots[0]);
    EXPECT_EQ(reinterpret_cast<void (*)()>(&devctrl_setup_WLC), slots[5]);
    EXPECT_EQ(reinterpret_cast<void (*)()>(&devctrl_get_hwid), slots[20]);
    EXPECT_EQ(reinterpret_cast<void (*)()>(&devctrl_do_suspend), slots[22]);
    EXPECT_EQ(reinterpret_cast<void (*)()>(&devctrl_set_mcu_wlc_pins), slots[32]);
    // The cast picks the log function that takes three strings, as the maths library declares
    // functions of the same name.
    EXPECT_EQ(ops->log, static_cast<void (*)(const char*, const char*, const char*)>(&log));
}

}  // namespace

namespace {

TEST(DevCtrl, UnloadingTheMassStorageGadgetRunsRmmodAndSwallowsAFailure)
{
    keytest::TempBoard board;
    devctrl_unload_file_storage_module();
    // Without a result to look at, the command log is the evidence that rmmod was run, and with
    // which module.
    EXPECT_EQ("rmmod g_file_storage\n", board.read("/var/log/commands.log"));

    // A module that is not loaded: rmmod fails, the caller never hears of it.
    ASSERT_EQ(0, simboard::writeStandIn(board.dir(), "/sbin/rmmod", "exit 1"));
    devctrl_unload_file_storage_module();
    // The log is appended to, so the second line proves that the failing rmmod was really called
    // and not skipped.
    EXPECT_EQ("rmmod g_file_storage\nrmmod g_file_storage\n", board.read("/var/log/commands.log"));
}

}  // namespace
