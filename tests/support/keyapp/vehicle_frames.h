// The MCU's vehicle-data frames built from named fields, one builder per
// section the pages read. Each field sits where the info manager's raw
// getter of the same name reads it (a field's comment gives the getter's
// bits, counted in the section's own bytes); a value wider than its field
// fails the test. The sections of further pages belong here too.
//
//   keytest::vehicle::Range range;
//   range.chargingState = 2;
//   range.remainingMinutes = 90;
//   keytest::keyapp::sendSection(keytest::vehicle::range(range));  // test start (a)
//   key->sendSection(keytest::vehicle::range(range));               // test start (b)
//   "wait 200\n" + keytest::vehicle::range(range).line()            // an mcusim script
#pragma once

#include <stdint.h>

#include <array>
#include <string>
#include <vector>

namespace keytest {
namespace vehicle {

// One frame of the MCU: message id and payload, sent with type 1.
struct Frame {
    uint16_t id;
    std::vector<uint8_t> payload;

    // mcusim's script line, "frame 0x11 1 01 02 ...", with its newline.
    std::string line() const;
    // The update bit the info manager gets for it (UR_CL, ...), 0 for an
    // id of no section.
    uint32_t action() const;
};

// Central locking and the vehicle's clock (message 0x06, UR_CL).
struct Cl {
    unsigned hour = 0;       // byte 0 bits 3-7
    unsigned lightBit2 = 0;  // byte 0 bit 2
    unsigned lightBit1 = 0;  // byte 0 bit 1
    unsigned lightBit0 = 0;  // byte 0 bit 0
    unsigned b1Hi = 0;       // byte 1 bits 4-7
    unsigned b1Lo = 0;       // byte 1 bits 0-3
    unsigned b2 = 0;         // byte 2; bit 0x10 is the transport mode
    unsigned lockState = 0;  // byte 3 bits 4-7; 2, 4 and 6: central lock engaged
    unsigned month = 0;      // byte 3 bits 0-3
    unsigned b4Bit7 = 0;     // byte 4 bit 7: a flap open (vehicle types with flaps)
    unsigned trunkOpen = 0;  // byte 4 bit 6 (get_cl_b4_bit6)
    unsigned hoodOpen = 0;   // byte 4 bit 5 (get_cl_b4_bit5)
    unsigned day = 0;        // byte 4 bits 0-4
    unsigned b5Bit6 = 0;     // byte 5 bit 6
    unsigned second = 0;     // byte 5 bits 0-5
    unsigned sunroof = 0;    // byte 6 bits 6-7 (get_cl_b6_hi2)
    unsigned minute = 0;     // byte 6 bits 0-5
    // Byte 7, one bit each (get_cl_b7_bit7 to get_cl_b7_bit0): doors and
    // windows as the vehicle type's features read them.
    std::array<unsigned, 8> b7Bit{};  // b7Bit[n] is bit n
};

// The vehicle's coding (message 0x95, UR_CODING).
struct Coding {
    unsigned b8Bit4 = 0;        // byte 0 bit 4
    unsigned dateFormat = 0;    // byte 0 bits 0-3
    unsigned b9Hi2 = 0;         // byte 1 bits 6-7
    unsigned timeFormat = 0;    // byte 1 bits 4-5: 1 is the 12-hour clock
    unsigned b9Bits2_3 = 0;     // byte 1 bits 2-3
    unsigned b9Bits0_1 = 0;     // byte 1 bits 0-1
    unsigned language = 0;      // byte 2
    unsigned distanceUnit = 0;  // byte 3 bits 6-7: 2 is miles
    unsigned b11Bit5 = 0;       // byte 3 bit 5
    unsigned b11Bit4 = 0;       // byte 3 bit 4
    unsigned b11Bit3 = 0;       // byte 3 bit 3
    unsigned rcpFitted = 0;     // byte 3 bit 2: remote-control parking
    unsigned b11Bit1 = 0;       // byte 3 bit 1
    unsigned alarmFitted = 0;   // byte 3 bit 0: an alarm system
};

// Range, fuel and high-voltage charging (message 0x11, UR_RANGE).
struct Range {
    unsigned b12Hi2 = 0;            // byte 0 bits 6-7
    unsigned chargingMode = 0;      // byte 0 bits 4-5: 1 conductive, 0 inductive
    unsigned chargingState = 0;     // byte 0 bits 0-3: 0 none ... 5 error, 15 not valid
    unsigned electricRange = 0;     // 12 bits: byte 1, then byte 2 bits 4-7 (km)
    unsigned range = 0;             // 12 bits: byte 2 bits 0-3, then byte 3 (km)
    unsigned fuel = 0;              // byte 4
    unsigned remainingMinutes = 0;  // bytes 5-6 (get_range_word): 0xFFFC and above not valid
    unsigned soc = 0;               // byte 7: state of charge in half percent, up to 200
};

// The vehicle's configuration (message 0x25, UR_CONFIG).
struct Config {
    unsigned b39 = 0;          // byte 0
    unsigned b40Hi = 0;        // byte 1 bits 4-7: 1 swaps the sides
    unsigned motorType = 0;    // byte 1 bits 0-3: 9 plug-in hybrid
    unsigned b41 = 0;          // byte 2: the sunroof's type
    unsigned vehicleType = 0;  // byte 3
    uint32_t word = 0;         // bytes 4-7
};

// One service item of the CBS section.
struct CbsEntry {
    unsigned flagBit7 = 0;   // byte 0 bit 7
    unsigned flagBit6 = 0;   // byte 0 bit 6
    unsigned unitScale = 0;  // byte 0 bits 4-5: 10, 100, 1000, 10000
    unsigned status = 0;     // byte 0 bits 2-3
    unsigned kind = 0;       // byte 0 bits 0-1
    unsigned id = 0;         // byte 1
    unsigned distance = 0;   // byte 2: below 128 ahead, else 256 less it overdue
    unsigned b3 = 0;         // byte 3
    unsigned b4 = 0;         // byte 4
    unsigned dueYear = 0;    // byte 5 bits 0-5: years after 2000
    unsigned dueMonth = 0;   // byte 6 bits 4-7
    std::array<unsigned, 3> b7to9{};  // bytes 7-9
};

// The service items (message 0x35, UR_CBS): a 10-byte header and up to 14
// entries; missing entries are zero.
struct Cbs {
    std::array<unsigned, 10> header{};
    std::vector<CbsEntry> entries;
};

// Vehicle values (message 0x45, UR_VV).
struct Vv {
    uint32_t value24 = 0;  // bytes 0-2
    unsigned b253 = 0;     // byte 3
    unsigned word254 = 0;  // bytes 4-5
    unsigned b256 = 0;     // byte 6
    unsigned b257 = 0;     // byte 7
    unsigned b258 = 0;     // byte 8
    unsigned b259 = 0;     // byte 9
    unsigned b260 = 0;     // byte 10
    unsigned year = 0;     // bytes 11-12
};

// The alarm system (message 0xBA, UR_DWA).
struct Dwa {
    unsigned b394 = 0;         // byte 0
    unsigned tiltSensor = 0;   // byte 1 bits 5-6
    unsigned alarmState = 0;   // byte 1 bits 3-4
    unsigned sensorId = 0;     // 6 bits: byte 1 bits 0-2, then byte 2 bits 5-7
    unsigned valueA = 0;       // byte 2 bits 1-4
    unsigned valueB = 0;       // 6 bits: byte 2 bit 0, then byte 3 bits 3-7
    unsigned alarmMinute = 0;  // 6 bits: byte 3 bits 0-2, then byte 4 bits 5-7
    unsigned alarmHour = 0;    // byte 4 bits 0-4
};

// The connection to the vehicle (message 0x8A, UR_CONNECTION).
struct Connection {
    unsigned b276 = 0;    // byte 0
    unsigned valid = 1;   // byte 1 bit 2: the status below counts
    unsigned inRange = 1; // byte 1 bit 0
};

// Climate and the climate-timer store (message 0x20, UR_CLIMA): the answer
// to a climate request, or a timer the vehicle reports.
struct Clima {
    unsigned departure = 0;    // byte 0 bits 2-3: climatise at departure (get_clima_b28_bits2_3)
    unsigned chargeMode = 0;   // byte 0 bits 0-1
    unsigned cooling = 0;      // byte 1 bits 6-7: 2 is on
    unsigned weekdays = 0;     // byte 2: bit 0 Monday .. bit 6 Sunday
    unsigned timerId = 0;      // byte 6: 4 to 7 reach the store, any other does not
    unsigned status = 0;       // byte 7 bits 4-7: the request status (0 and 8 accepted) and error code
    unsigned ventilation = 0;  // byte 7 bits 2-3: 2 is on
    unsigned heating = 0;      // byte 7 bits 0-1: 2 is on
    unsigned minute = 0;       // byte 8
    unsigned hour = 0;         // byte 9
    unsigned active = 0;       // byte 10 bit 4
};

// The remote-parking status (message 0xFA, UR_RCP_STATUS).
struct RcpStatus {
    unsigned slot = 0;         // byte 0 bits 4-7: the parking slot
    unsigned b389Lo = 0;       // byte 0 bits 0-3
    unsigned rearSymbol = 0;   // byte 1 bits 4-7
    unsigned frontSymbol = 0;  // byte 1 bits 0-3
    unsigned stConn = 0;       // byte 2 bits 4-7: the parking connection state
    unsigned b391Lo = 0;       // byte 2 bits 0-3
    unsigned textId = 0;       // byte 3: the pop-up's text id
};

Frame cl(const Cl& fields);
Frame coding(const Coding& fields);
Frame range(const Range& fields);
Frame config(const Config& fields);
Frame cbs(const Cbs& fields);
Frame vv(const Vv& fields);
Frame dwa(const Dwa& fields);
Frame connection(const Connection& fields);
Frame clima(const Clima& fields);
Frame rcpStatus(const RcpStatus& fields);

// The key's climate requests (message 0x50), as mcusim receives them: one
// timer switched on or off with its weekdays and time, and climatisation
// started or stopped.
Frame timerRequest(unsigned id, unsigned mask, unsigned hour, unsigned minute, bool on);
Frame ventilationRequest(bool on);
// A plug-in hybrid's departure timer sent with the climatisation at
// departure (byte 0 bits 2-3) and the charge mode (bits 0-1) before it.
Frame departureRequest(unsigned departure, unsigned chargeMode, unsigned id, unsigned mask, unsigned hour,
                       unsigned minute, bool on);
// mcusim's reply rule for a request, "on 0x50 <payload> reply 0x20 1 ...",
// and the line that removes it; each with its newline. Put them in the
// start script, or send them without the newline over the control socket.
std::string reply(const Frame& request, const Frame& answer);
std::string noReply(const Frame& request);

}  // namespace vehicle
}  // namespace keytest
