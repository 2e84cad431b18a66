// The security pages in keyapp's own UI, brought up in the test's process:
// the vehicle comes as the MCU's frames, the clock from the board, and each
// check reads the page's content dump and the screen.
#include "info_manager_slots.h"
#include "keyapp_inproc.h"
#include "lang_files.h"
#include "local_time.h"
#include "page_dump.h"
#include "pages_fixture.h"
#include "standin_images.h"
#include "standin_texts.h"
#include "state.h"
#include "ui_core_rig.h"
#include "ui_harness.h"
#include "ui_services.h"
#include "vehicle_frames.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace keytest;
using namespace keytest::pagetest;
namespace v = keytest::vehicle;

namespace {

std::string text(const char* tag)
{
    return standin::standInText(tag);
}

// The stand-in text with its places filled, as the page fills them.
std::string filled(const char* tag, const std::vector<std::string>& parts)
{
    std::string out;
    const std::string t = text(tag);
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '%' && i + 1 < t.size() && t[i + 1] >= '0' && t[i + 1] <= '9') {
            out += parts.at(static_cast<size_t>(t[i + 1] - '0'));
            ++i;
        } else {
            out += t[i];
        }
    }
    return out;
}

// The font size the stand-in language gives a tag.
int textFontSize(const char* tag)
{
    const standin::StandinTextTables all = standin::allTextTables();
    for (size_t t = 0; t < all.count; ++t) {
        for (size_t i = 0; i < all.tables[t]->count; ++i) {
            if (std::string(all.tables[t]->rows[i].tag) == tag) {
                return all.tables[t]->rows[i].fontSize;
            }
        }
    }
    return 0;
}

// The section as given, whether or not it changed what the key stores (an
// equal section raises no event).
void send(const v::Frame& frame)
{
    keyapp::sendSection(frame);
}

struct Vehicle {
    v::Coding coding;
    v::Dwa dwa;
    v::Cl cl;
    v::Config config;
};

// Coding, configuration and alarm system first, the locks last: the page's
// last dump then shows the whole state.
void sendVehicle(const Vehicle& vehicle)
{
    send(v::coding(vehicle.coding));
    send(v::config(vehicle.config));
    send(v::dwa(vehicle.dwa));
    send(v::cl(vehicle.cl));
}

Vehicle secureVehicle()
{
    Vehicle vehicle;
    vehicle.coding.language = 2;
    vehicle.dwa.alarmState = 1;
    vehicle.cl.lockState = 4;
    return vehicle;
}

// Locked, with an alarm system that went off on 15 March at 14:30 by the
// driver's door (sensor 2).
Vehicle alarmedVehicle()
{
    Vehicle vehicle = secureVehicle();
    vehicle.coding.alarmFitted = 1;
    vehicle.dwa = v::Dwa{0, 0, 0, 2, 3, 15, 30, 14};
    return vehicle;
}

bool blueGreyish(uint32_t p)
{
    return channel(p, 0) > 150 && channel(p, 8) > 140 && channel(p, 16) > 110 && channel(p, 16) < 190 &&
           channel(p, 0) - channel(p, 16) > 20;
}

class SecurityPages : public KeyappPages {
protected:
    // keyapp up, unlocked to the security page, on a day that is not the
    // alarms' day unless a test sets another.
    void startOnSecurityPage()
    {
        bringUp();
        unlock();
    }

    // The page's last dump once its size lines hold value at index.
    std::vector<std::string> dumpWith(const char* tag, size_t size, size_t index, const std::string& value)
    {
        return dumpWhere(tag, [&](const std::vector<std::string>& d) { return d.size() == size && d[index] == value; });
    }
};

// --- Security page ---------------------------------------------------------

struct LockCase {
    const char* name;
    void (*vehicle)(Vehicle&);
    const char* lockImage;
    const char* windowImage;
    const char* statusTag;  // nullptr: the alarm's text
    const char* windowsTag;
};

const LockCase kLockCases[] = {
    {"secure and closed", [](Vehicle&) {}, "vehicle_locked_02.png", "window_closed_02.png",
     "LS_SECURITYHERO_VEHICLESECURE", "LS_SECURITYHERO_WINDOWSCLOSED"},
    {"a window open", [](Vehicle& c) { c.cl.b7Bit[4] = 1; }, "vehicle_locked_02.png", "window_open_02.png",
     "LS_SECURITYHERO_VEHICLESECURE", "LS_SECURITYHERO_WINDOWSOPEN"},
    {"the sunroof open", [](Vehicle& c) { c.cl.sunroof = 2; }, "vehicle_locked_02.png", "window_open_02.png",
     "LS_SECURITYHERO_VEHICLESECURE", "LS_SECURITYHERO_WINDOWSOPEN"},
    {"not secure", [](Vehicle& c) { c.cl.lockState = 0; }, "vehicle_unlocked_02.png", "window_closed_02.png",
     "LS_SECURITYHERO_VEHICLEUNSECURE", "LS_SECURITYHERO_WINDOWSCLOSED"},
    {"an alarm with an alarm system",
     [](Vehicle& c) {
         c.coding.alarmFitted = 1;
         c.dwa = v::Dwa{0, 0, 0, 2, 3, 15, 30, 14};
     },
     "vehicle_locked_unsecure_02.png", "window_closed_02.png", nullptr, "LS_SECURITYHERO_WINDOWSCLOSED"},
    {"an alarm without an alarm system", [](Vehicle& c) { c.dwa = v::Dwa{0, 0, 0, 2, 3, 15, 30, 14}; },
     "vehicle_locked_02.png", "window_closed_02.png", "LS_SECURITYHERO_VEHICLESECURE",
     "LS_SECURITYHERO_WINDOWSCLOSED"},
};

// The security detail page's scrolling list, on the screen.
const DFBRectangle kList{0, 120, 240, 160};

// The screen's pixels in a rectangle.
std::vector<uint32_t> area(int x, int y, int w, int h)
{
    const std::vector<uint32_t> screen = ui::screen();
    std::vector<uint32_t> out;
    for (int row = y; row < y + h; ++row) {
        out.insert(out.end(), screen.begin() + row * 240 + x, screen.begin() + row * 240 + x + w);
    }
    return out;
}

TEST_F(SecurityPages, TheSecurityPageShowsLockAndWindowsByVehicleState)
{
    startOnSecurityPage();
    // The windows line as drawn, by its text: the same text looks the same.
    std::map<std::string, std::vector<uint32_t>> windowsLines;
    for (const LockCase& c : kLockCases) {
        SCOPED_TRACE(c.name);
        Vehicle vehicle = secureVehicle();
        c.vehicle(vehicle);
        sendVehicle(vehicle);
        const std::string status = c.statusTag != nullptr ? sid(c.statusTag) : filled("LS_SECURITYHERO_ALARMON", {"03-15"});
        const std::vector<std::string> expected = {c.lockImage,     c.windowImage,
                                                   sid("LS_VEHICLEHERO_VEHICLESECURE"),
                                                   status,          sid(c.windowsTag),
                                                   "securitybutton:enabled", "windowsbutton:enabled"};
        EXPECT_EQ(expected, dumpWhere("Hero1", [&](const std::vector<std::string>& d) { return d == expected; }));
        EXPECT_TRUE(pictureAt(30, 96, c.lockImage));
        EXPECT_TRUE(pictureAt(30, 142, c.windowImage));
        const std::vector<uint32_t> line = area(80, 130, 150, 30);
        for (const auto& [tag, drawn] : windowsLines) {
            EXPECT_EQ(tag == c.windowsTag, drawn == line) << tag;
        }
        windowsLines[c.windowsTag] = line;
    }
}

struct AlarmTextCase {
    const char* name;
    time_t now;
    unsigned timeFormat;
    unsigned dateFormat;
    unsigned month, day, hour, minute;
    const char* tag;
    std::string when;
};

TEST_F(SecurityPages, TheAlarmShowsItsTimeWhenTodayElseItsDate)
{
    startOnSecurityPage();
    const time_t march15 = localTime(2026, 3, 15, 14, 40);
    const time_t march15NextYear = localTime(2027, 3, 15, 9, 0);
    const time_t june1 = localTime(2026, 6, 1, 10, 0);
    const std::string am = text("LS_AC_LABEL_AM");
    const std::string pm = text("LS_AC_LABEL_PM");
    const AlarmTextCase cases[] = {
        {"today", march15, 0, 0, 3, 15, 14, 30, "LS_SECURITYHERO_ALARMAT", "14:30"},
        {"today of another year", march15NextYear, 0, 0, 3, 15, 14, 30, "LS_SECURITYHERO_ALARMAT", "14:30"},
        {"12-hour 00:05", march15, 1, 0, 3, 15, 0, 5, "LS_SECURITYHERO_ALARMAT", "00:05 " + am},
        {"12-hour 12:30", march15, 1, 0, 3, 15, 12, 30, "LS_SECURITYHERO_ALARMAT", "12:30 " + pm},
        {"12-hour 23:10", march15, 1, 0, 3, 15, 23, 10, "LS_SECURITYHERO_ALARMAT", "11:10 " + pm},
        {"12-hour hour 24", march15, 1, 0, 3, 15, 24, 10, "LS_SECURITYHERO_ALARMAT", "--:10 " + pm},
        {"minute 60", march15, 0, 0, 3, 15, 9, 60, "LS_SECURITYHERO_ALARMAT", "09:--"},
        {"another day, format 0", june1, 0, 0, 3, 15, 14, 30, "LS_SECURITYHERO_ALARMON", "03-15"},
        {"format 1", june1, 0, 1, 3, 15, 14, 30, "LS_SECURITYHERO_ALARMON", "15.03"},
        {"format 2", june1, 0, 2, 3, 15, 14, 30, "LS_SECURITYHERO_ALARMON", "03/15"},
        {"format 3", june1, 0, 3, 3, 15, 14, 30, "LS_SECURITYHERO_ALARMON", "15/03"},
        {"format 4", june1, 0, 4, 3, 15, 14, 30, "LS_SECURITYHERO_ALARMON", "15-03"},
        {"format 5", june1, 0, 5, 3, 15, 14, 30, "LS_SECURITYHERO_ALARMON", "03.15"},
        {"format 6", june1, 0, 6, 3, 15, 14, 30, "LS_SECURITYHERO_ALARMON", "03/15"},
        {"format 7", june1, 0, 7, 3, 15, 14, 30, "LS_SECURITYHERO_ALARMON", "03-15"},
        {"format 8", june1, 0, 8, 3, 15, 14, 30, "LS_SECURITYHERO_ALARMON", "03-15"},
        {"month and day out of range", june1, 0, 1, 13, 0, 14, 30, "LS_SECURITYHERO_ALARMON", "--.--"},
        {"30 February", june1, 0, 0, 2, 30, 14, 30, "LS_SECURITYHERO_ALARMON", "02---"},
        {"31 April", june1, 0, 1, 4, 31, 14, 30, "LS_SECURITYHERO_ALARMON", "--.04"},
        {"29 February of some year", june1, 0, 0, 2, 29, 14, 30, "LS_SECURITYHERO_ALARMON", "02-29"},
        {"31 December", june1, 0, 0, 12, 31, 14, 30, "LS_SECURITYHERO_ALARMON", "12-31"},
    };
    for (const AlarmTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(page::setKeyClock(board_, c.now));
        Vehicle vehicle = secureVehicle();
        vehicle.coding.alarmFitted = 1;
        vehicle.coding.timeFormat = c.timeFormat;
        vehicle.coding.dateFormat = c.dateFormat;
        vehicle.dwa = v::Dwa{0, 0, 0, 2, c.month, c.day, c.minute, c.hour};
        sendVehicle(vehicle);
        // The clock alone raises no event: the locks change to bring one.
        vehicle.cl.b5Bit6 ^= 1;
        send(v::cl(vehicle.cl));
        const std::vector<std::string> dump = dumpWith("Hero1", 7, 3, filled(c.tag, {c.when}));
        const std::string log = keyapp::log();
        ASSERT_EQ(7u, dump.size()) << log.substr(log.size() > 8000 ? log.size() - 8000 : 0);
        EXPECT_EQ(filled(c.tag, {c.when}), dump[3]);
    }
}

// --- A language with long texts ---------------------------------------------

TEST_F(SecurityPages, ALongLanguageTextIsCutAndATwoLineStatusMovesUp)
{
    const std::string longAm(40, 'A');
    // An alarm text of another day that cannot hold its date in 64 bytes.
    const std::string tooLong = "An alarm went off on %0, " + std::string(60, 'x');
    replaceTextsInEveryLanguage({{"LS_AC_LABEL_AM", longAm},
                                 {"LS_SECURITYHERO_VEHICLEUNSECURE", "The vehicle is not secured at all"},
                                 {"LS_SECURITYHERO_ALARMON", tooLong}});
    startOnSecurityPage();
    // The one-line status starts at y 85 on the screen, two lines at 75.
    const auto textAbove85 = [] { return anyPixel(80, 75, 150, 9, whiteish); };

    Vehicle vehicle = secureVehicle();
    sendVehicle(vehicle);
    EXPECT_EQ(sid("LS_SECURITYHERO_VEHICLESECURE"), dumpWith("Hero1", 7, 3, sid("LS_SECURITYHERO_VEHICLESECURE")).at(3));
    EXPECT_FALSE(textAbove85());

    vehicle.cl.lockState = 0;
    send(v::cl(vehicle.cl));
    EXPECT_EQ(sid("LS_SECURITYHERO_VEHICLEUNSECURE"),
              dumpWith("Hero1", 7, 3, sid("LS_SECURITYHERO_VEHICLEUNSECURE")).at(3));
    EXPECT_TRUE(textAbove85());

    // The alarm time's room holds 24 bytes of "00:05 " and the AM text.
    ASSERT_TRUE(page::setKeyClock(board_, localTime(2026, 3, 15, 9, 0)));
    vehicle.cl.lockState = 4;
    vehicle.coding.alarmFitted = 1;
    vehicle.coding.timeFormat = 1;
    vehicle.dwa = v::Dwa{0, 0, 0, 2, 3, 15, 5, 0};
    sendVehicle(vehicle);
    const std::string alarmAt = filled("LS_SECURITYHERO_ALARMAT", {"00:05 " + longAm.substr(0, 18)});
    EXPECT_EQ(alarmAt, dumpWith("Hero1", 7, 3, alarmAt).at(3));

    // The alarm information's room holds 19.
    tapTo(120, 95, 16, "Hero11");
    tapTo(120, 249, 18, "Hero111");
    const std::string paragraph =
        filled("LS_VEHICLE_SENSORDESC_TODAY", {text("LS_DWA_SENSOR_NAME_DRIVER_DOOR"), "00:05 " + longAm.substr(0, 13)});
    EXPECT_EQ(paragraph, dumpWith("Hero111", 4, 3, paragraph).at(3));

    // Another day: the text does not fit, and the line is empty rather
    // than what the page held before.
    back(16);
    back(UI_STATE_SECURITY);
    ASSERT_TRUE(page::setKeyClock(board_, localTime(2026, 6, 1, 9, 0)));
    vehicle.cl.b5Bit6 ^= 1;
    send(v::cl(vehicle.cl));
    EXPECT_EQ("", dumpWith("Hero1", 7, 3, "").at(3));
    EXPECT_FALSE(anyPixel(80, 75, 150, 40, whiteish));
}

// --- Security details ------------------------------------------------------

struct RowsCase {
    const char* name;
    unsigned alarmFitted;
    unsigned lockState;  // 4: the alarm armed
    unsigned alarmState; // 0: an alarm
    // What the fourth row of the list shows: 'a' the alarm row, 's' the
    // alarm system, '-' nothing; whether rows lie below the list's edge.
    char fourthRow;
    bool moreBelow;
    const char* vehicleImage;
};

const RowsCase kRowsCases[] = {
    {"no alarm system", 0, 4, 0, '-', false, "vehicle_locked_03.png"},
    {"alarm system off", 1, 2, 1, 's', false, "vehicle_locked_03.png"},
    {"alarm system off, an alarm", 1, 2, 0, 'a', true, "vehicle_locked_unsecure_03.png"},
    {"alarm system on", 1, 4, 1, 's', true, "vehicle_locked_03.png"},
    {"alarm system on, an alarm", 1, 4, 0, 'a', true, "vehicle_locked_unsecure_03.png"},
};

TEST_F(SecurityPages, TheDetailsListTheRowsOfTheAlarmSystem)
{
    startOnSecurityPage();
    tapTo(120, 95, 16, "Hero11");
    for (const RowsCase& c : kRowsCases) {
        SCOPED_TRACE(c.name);
        Vehicle vehicle = secureVehicle();
        vehicle.coding.alarmFitted = c.alarmFitted;
        vehicle.cl.lockState = c.lockState;
        vehicle.dwa.alarmState = c.alarmState;
        vehicle.dwa.tiltSensor = 1;
        sendVehicle(vehicle);
        // The sections come in frames of their own: the dump to check is the
        // one that shows them all, the picture and the alarm system's row.
        const std::string alarmRow =
            sid(c.lockState == 4 ? "LS_VEHICLE_ALARMSYSTEMON" : "LS_VEHICLE_ALARMSYSTEMOFF");
        const std::vector<std::string> dump = dumpWhere("Hero11", [&](const std::vector<std::string>& d) {
            return d.size() == 17 && d[1] == c.vehicleImage && (!c.alarmFitted || d[10] == alarmRow);
        });
        ASSERT_EQ(17u, dump.size());
        EXPECT_EQ(c.vehicleImage, dump[1]);
        EXPECT_EQ(sid(std::string(c.vehicleImage).find("unsecure") != std::string::npos ? "LS_VEHICLE_UNSECURE"
                                                                                          : "LS_VEHICLE_SECURE"),
                  dump[2]);
        if (c.alarmFitted) {
            EXPECT_EQ(alarmRow, dump[10]);
        }
        // The fourth row: y 231 to 267 on the screen.
        EXPECT_EQ(c.fourthRow == 'a', anyPixel(20, 235, 120, 28, whiteish));
        EXPECT_EQ(c.fourthRow == 's', anyPixel(20, 235, 90, 28, blueGreyish));
        EXPECT_EQ(c.moreBelow, pictureAt(120, 272, "scroll_bottom.png"));
    }
}

TEST_F(SecurityPages, TheDetailsShowDoorsAndBoot)
{
    startOnSecurityPage();
    tapTo(120, 95, 16, "Hero11");
    struct Case {
        void (*vehicle)(Vehicle&);
        const char* vehicleValue;
        const char* door;
        const char* boot;
    };
    const Case cases[] = {
        {[](Vehicle&) {}, "LS_VEHICLE_UNSECUREVEHLOCKED", "LS_VEHICLE_UNSECUREDOORCLOSED",
         "LS_VEHICLE_UNSECUREBOOTCLOSED"},
        {[](Vehicle& c) { c.cl.b7Bit[7] = 1; }, "LS_VEHICLE_UNSECUREVEHLOCKED", "LS_VEHICLE_UNSECUREDOOROPEN",
         "LS_VEHICLE_UNSECUREBOOTCLOSED"},
        {[](Vehicle& c) { c.cl.trunkOpen = 1; }, "LS_VEHICLE_UNSECUREVEHLOCKED", "LS_VEHICLE_UNSECUREDOORCLOSED",
         "LS_VEHICLE_UNSECUREBOOTOPEN"},
        {[](Vehicle& c) { c.cl.b4Bit7 = 1; }, "LS_VEHICLE_UNSECUREVEHLOCKED", "LS_VEHICLE_UNSECUREDOORCLOSED",
         "LS_VEHICLE_UNSECUREBOOTOPEN"},
        {[](Vehicle& c) { c.cl.lockState = 0; }, "LS_VEHICLE_UNSECUREVEHUNLOCKED", "LS_VEHICLE_UNSECUREDOORCLOSED",
         "LS_VEHICLE_UNSECUREBOOTCLOSED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.door + std::string(" ") + c.boot);
        Vehicle vehicle = secureVehicle();
        c.vehicle(vehicle);
        sendVehicle(vehicle);
        const std::vector<std::string> dump = dumpWhere("Hero11", [&c](const std::vector<std::string>& d) {
            return d.size() == 17 && d[4] == sid(c.vehicleValue) && d[6] == "door:" + sid(c.door) &&
                   d[8] == "boot:" + sid(c.boot);
        });
        ASSERT_EQ(17u, dump.size());
        EXPECT_EQ(sid(c.vehicleValue), dump[4]);
        EXPECT_EQ("door:" + sid(c.door), dump[6]);
        EXPECT_EQ("boot:" + sid(c.boot), dump[8]);
    }
}

TEST_F(SecurityPages, ADragBeyondSixPixelsScrollsAndKeepsTheAlarmRowShut)
{
    startOnSecurityPage();
    Vehicle vehicle = alarmedVehicle();
    sendVehicle(vehicle);
    tapTo(120, 95, 16, "Hero11");

    // 6 px: the row opens the alarm information.
    ASSERT_EQ(0, writer_->touchDown(120, 249));
    ASSERT_EQ(0, writer_->touchMove(120, 243));
    ASSERT_EQ(0, writer_->touchUp());
    EXPECT_TRUE(waitState(18));
    back(16);

    // 7 px upwards: the list follows, and the press on the alarm row is
    // not taken. The list's own box, where the status bar's clock cannot
    // change a pixel.
    const auto list = [] { return area(kList.x, kList.y, kList.w, kList.h); };
    const std::vector<uint32_t> still = list();
    ASSERT_EQ(0, writer_->touchDown(120, 249));
    ASSERT_EQ(0, writer_->touchMove(120, 242));
    EXPECT_TRUE(ui::waitUntil([&] { return list() != still; }));
    ASSERT_EQ(0, writer_->touchUp());
    syncInput();
    EXPECT_EQ(16, uiState());
}

// --- Alarm information -----------------------------------------------------

TEST_F(SecurityPages, TheAlarmInformationTellsSensorAndTime)
{
    startOnSecurityPage();
    const time_t march15 = localTime(2026, 3, 15, 15, 0);
    const time_t june1 = localTime(2026, 6, 1, 10, 0);
    Vehicle vehicle = alarmedVehicle();
    sendVehicle(vehicle);
    tapTo(120, 95, 16, "Hero11");
    tapTo(120, 249, 18, "Hero111");
    // The stand-in headline wraps in its 130 pixels: it starts at y 44, and
    // its second line lies above the separator at y 116.
    EXPECT_TRUE(anyPixel(98, 44, 130, 8, blueGreyish));
    EXPECT_TRUE(anyPixel(98, 80, 130, 30, blueGreyish));
    const std::string door = text("LS_DWA_SENSOR_NAME_DRIVER_DOOR");
    unsigned vehicleYear = 0;
    ASSERT_TRUE(uicore::onUi([&vehicleYear] { vehicleYear = im_slot<151>(getInfoManager())(); }));
    const std::string year = std::to_string(vehicleYear);
    struct Case {
        const char* name;
        time_t now;
        unsigned sensor;
        unsigned dateFormat;
        std::string paragraph;
        unsigned month = 3;
        unsigned day = 15;
    };
    const Case cases[] = {
        {"named sensor today", march15, 2, 0, filled("LS_VEHICLE_SENSORDESC_TODAY", {door, "14:30"})},
        {"named sensor another day", june1, 2, 1,
         filled("LS_VEHICLE_SENSORDESC", {door, "15.03." + year, "14:30"})},
        {"sensor 13 today", march15, 13, 0, filled("LS_DWA_SENSOR_NAME_UNKNOWN_TODAY", {"14:30"})},
        {"sensor 13 another day", june1, 13, 6,
         filled("LS_DWA_SENSOR_NAME_UNKNOWN_OTHER", {year + "/03/15", "14:30"})},
        {"date format 8", june1, 2, 8, filled("LS_VEHICLE_SENSORDESC", {door, "", "14:30"})},
        {"31 April", june1, 2, 1, filled("LS_VEHICLE_SENSORDESC", {door, "--.04." + year, "14:30"}), 4, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(page::setKeyClock(board_, c.now));
        vehicle.coding.dateFormat = c.dateFormat;
        send(v::coding(vehicle.coding));
        vehicle.dwa.valueA = c.month;
        vehicle.dwa.valueB = c.day;
        vehicle.dwa.sensorId = c.sensor;
        vehicle.dwa.b394 ^= 1;
        send(v::dwa(vehicle.dwa));
        const std::vector<std::string> dump = dumpWith("Hero111", 4, 3, c.paragraph);
        ASSERT_EQ(4u, dump.size());
        EXPECT_EQ("background_subhero.png", dump[0]);
        EXPECT_EQ("vehicle_dwa_03.png", dump[1]);
        EXPECT_EQ(c.paragraph, dump[3]);
    }
    // The alarm withdrawn: the fallback alone.
    vehicle.dwa.alarmState = 1;
    send(v::dwa(vehicle.dwa));
    const std::string fallback = text("LS_DWA_SENSOR_NAME_UNKNOWN_FALLBACK");
    EXPECT_EQ(fallback, dumpWith("Hero111", 4, 3, fallback).at(3));
}

// --- Windows and sunroof ---------------------------------------------------

TEST_F(SecurityPages, TheWindowsPageShowsWindowsAndSunroof)
{
    startOnSecurityPage();
    tapTo(120, 141, 17, "Hero12");
    struct Case {
        const char* name;
        void (*vehicle)(Vehicle&);
        const char* overall;
        const char* window;
        const char* sunroof;  // nullptr: no sunroof row
        bool (*sunroofColour)(uint32_t);
    };
    const Case cases[] = {
        {"all closed", [](Vehicle&) {}, "LS_WINDOWS_CLOSED", "LS_WINDOWS_LEFT_CLOSED", "LS_WINDOWS_SUNROOF_CLOSED",
         greyish},
        {"sunroof lifted", [](Vehicle& c) { c.cl.sunroof = 1; }, "LS_WINDOWS_OPEN", "LS_WINDOWS_LEFT_CLOSED",
         "LS_WINDOWS_SUNROOF_LIFTED", reddish},
        {"sunroof open", [](Vehicle& c) { c.cl.sunroof = 2; }, "LS_WINDOWS_OPEN", "LS_WINDOWS_LEFT_CLOSED",
         "LS_WINDOWS_SUNROOF_OPEN", reddish},
        {"left window open", [](Vehicle& c) { c.cl.b7Bit[4] = 1; }, "LS_WINDOWS_OPEN", "LS_WINDOWS_LEFT_OPEN",
         "LS_WINDOWS_SUNROOF_CLOSED", greyish},
        {"right window open", [](Vehicle& c) { c.cl.b7Bit[6] = 1; }, "LS_WINDOWS_OPEN", "LS_WINDOWS_LEFT_OPEN",
         "LS_WINDOWS_SUNROOF_CLOSED", greyish},
        {"no sunroof", [](Vehicle& c) { c.cl.sunroof = 3; }, "LS_WINDOWS_CLOSED", "LS_WINDOWS_LEFT_CLOSED", nullptr,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vehicle vehicle = secureVehicle();
        c.vehicle(vehicle);
        sendVehicle(vehicle);
        const std::vector<std::string> dump = dumpWhere("Hero12", [&c](const std::vector<std::string>& d) {
            return d.size() == 9 && d[2] == sid(c.overall) && d[5] == "window:" + sid(c.window) &&
                   (c.sunroof == nullptr || d[6] == "sunroof:" + sid(c.sunroof));
        });
        ASSERT_EQ(9u, dump.size());
        EXPECT_EQ(sid(c.overall), dump[2]);
        EXPECT_EQ("window:" + sid(c.window), dump[5]);
        const bool windowOpen = std::string(c.window) == "LS_WINDOWS_LEFT_OPEN";
        EXPECT_TRUE(anyPixel(120, 132, 90, 24, windowOpen ? reddish : greyish));
        if (c.sunroof != nullptr) {
            EXPECT_EQ("sunroof:" + sid(c.sunroof), dump[6]);
            EXPECT_TRUE(anyPixel(120, 165, 90, 24, c.sunroofColour));
            EXPECT_TRUE(anyPixel(30, 165, 90, 24, blueGreyish));
        } else {
            EXPECT_FALSE(anyPixel(30, 165, 180, 24, [](uint32_t p) {
                return reddish(p) || greyish(p) || blueGreyish(p);
            }));
        }
        EXPECT_TRUE(pictureAt(40, 74, std::string(c.overall) == "LS_WINDOWS_OPEN" ? "window_open_03.png"
                                                                                  : "window_closed_03.png"));
        // The one-line overall text sits in the middle of its 61-pixel box:
        // (61 - its font size) / 2 lower, 30 high.
        const int top = 44 + (61 - textFontSize("LS_WINDOWS_OPEN")) / 2;
        EXPECT_FALSE(anyPixel(98, 44, 130, top - 44, blueGreyish));
        EXPECT_TRUE(anyPixel(98, top, 130, 30, blueGreyish));
        EXPECT_FALSE(anyPixel(98, top + 30, 130, 105 - top - 30, blueGreyish));
    }
}

TEST_F(SecurityPages, ThreeQuickTapsShowTheVersionUntilThePageIsLeft)
{
    startOnSecurityPage();
    tapTo(120, 141, 17, "Hero12");
    const auto versionShown = [] { return anyPixel(30, 256, 180, 30, blueGreyish); };
    EXPECT_FALSE(versionShown());

    // Two taps, the time-out a second after the first, one tap: the count
    // restarted. The third tap waits for the restart itself, not for a
    // second of the test's clock: a busy UI thread takes taps late.
    const size_t from = keyapp::log().size();
    ASSERT_EQ(0, writer_->tap(40, 74));
    ASSERT_EQ(0, writer_->tap(40, 74));
    ASSERT_NE(std::string::npos, keyapp::waitLog("tap count restarted", from));
    ASSERT_EQ(0, writer_->tap(40, 74));
    syncInput();
    EXPECT_FALSE(versionShown());

    // Three taps within the second show the line.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(0, writer_->tap(40, 74));
    }
    EXPECT_TRUE(ui::waitUntil(versionShown));

    back(UI_STATE_SECURITY);
    tapTo(120, 141, 17, "Hero12");
    EXPECT_FALSE(versionShown());
}

// --- The data the pages ask for ------------------------------------------------

// The info request's second byte: the alarm system's flag.
constexpr size_t kDwaIndex = 1;
constexpr uint8_t kDwaFlag = 0x10;

TEST_F(SecurityPages, TheAlarmSystemIsAskedForUntilTheWindowsPageTakesOver)
{
    startOnSecurityPage();
    Vehicle vehicle = alarmedVehicle();
    sendVehicle(vehicle);
    size_t from = framesSent();
    EXPECT_TRUE(askedSince(from, kDwaIndex, kDwaFlag)) << "page 0";
    from = framesSent();
    tapTo(120, 95, 16, "Hero11");
    EXPECT_TRUE(askedSince(from, kDwaIndex, kDwaFlag)) << "page 16";
    from = framesSent();
    tapTo(120, 249, 18, "Hero111");
    EXPECT_TRUE(askedSince(from, kDwaIndex, kDwaFlag)) << "page 18";
    back(16);
    back(UI_STATE_SECURITY);
    tapTo(120, 141, 17, "Hero12");
    // Three rounds of the locks' request span more than the alarm system's
    // ten seconds.
    notAskedAnyMore(kDwaIndex, kDwaFlag);
}

// --- Through the pages -------------------------------------------------------

TEST_F(SecurityPages, TapsLeadThroughTheSecurityPages)
{
    startOnSecurityPage();
    Vehicle vehicle = alarmedVehicle();
    sendVehicle(vehicle);
    tapTo(120, 95, 16, "Hero11");
    tapTo(120, 249, 18, "Hero111");
    back(16);
    back(UI_STATE_SECURITY);
    tapTo(120, 141, 17, "Hero12");
}

}  // namespace
