/*
 * Packs named field values into the byte payloads of vehicle frames and writes frames out as lines
 * of text. A builder such as cl() or range() makes a Payload, whose size comes from the kSections
 * entry of its id, puts each field at its bit position and returns the finished Frame. The
 * requests with id 0x50 are laid out byte by byte instead, and reply() and noReply() turn a
 * request into a line that says what answers it. A value too wide for its field in a Payload fails
 * the running test, but the frame is still built.
 */
#include "vehicle_frames.h"

#include <gtest/gtest.h>

#include <stdio.h>

namespace keytest {
namespace vehicle {
namespace {

struct Section {
    uint16_t id;
    uint32_t action;
    size_t length;
};

// The sections' message ids, update bits and lengths, as the MCU link
// decodes them.
constexpr Section kSections[] = {
    {0x06, 0x1, 8},        // UR_CL
    {0x95, 0x2, 4},        // UR_CODING
    {0x11, 0x4, 8},        // UR_RANGE
    {0x20, 0x10, 11},      // UR_CLIMA
    {0x25, 0x20, 8},       // UR_CONFIG
    {0x35, 0x80, 150},     // UR_CBS
    {0x45, 0x200, 13},     // UR_VV
    {0xBA, 0x800, 5},      // UR_DWA
    {0x8A, 0x1000000, 2},  // UR_CONNECTION
    {0xFA, 0x20000000, 4}, // UR_RCP_STATUS
};

// An id that is not in the table gives the zero entry: action() is then 0, as for the 0x50
// requests, and a Payload would have no bytes to write to. A new builder therefore needs its row
// in kSections first.
const Section& sectionOf(uint16_t id)
{
    for (const Section& s : kSections) {
        if (s.id == id) {
            return s;
        }
    }
    static const Section none{0, 0, 0};
    return none;
}

// Bits [shift, shift + width) of a section byte.
struct Bits {
    // Counted within the section's payload. The run must stay inside this one byte, so shift +
    // width is at most 8; a field that crosses a byte border takes two runs.
    size_t byte;
    unsigned shift;
    unsigned width;
};

// A section's payload filled field by field. A field is one run of bits,
// or two runs whose values are joined high part first, as the getters read
// them; a value that does not fit fails the test with the field's name.
class Payload {
public:
    // All bytes start at zero, so bits that no field covers go out as 0.
    explicit Payload(uint16_t id) : id_(id), bytes_(sectionOf(id).length, 0) {}

    // With two runs the value's lowest bits go to lo and the rest to hi. For sensorId 43 (binary
    // 101011), three bits each, lo gets 011 and hi gets 101. Without lo its width is 0 and the
    // whole value goes to hi.
    Payload& put(const char* field, uint32_t value, Bits hi, Bits lo = Bits{0, 0, 0})
    {
        const unsigned width = hi.width + lo.width;
        // The width is tested first because shifting a 32-bit value by 32 is undefined. The
        // failure does not stop the builder; set() then cuts the value to its run, so a month of
        // 16 would go out as 0.
        if (width < 32 && value >> width != 0) {
            ADD_FAILURE() << "frame 0x" << std::hex << id_ << std::dec << ": " << field << " = " << value
                          << " does not fit in " << width << " bits";
        }
        // The low part is stored first, while value still holds it; the shift then leaves just the
        // high part.
        if (lo.width != 0) {
            set(lo, value & ((1u << lo.width) - 1));
            value >>= lo.width;
        }
        set(hi, value);
        return *this;
    }

    // A run of whole bytes, most significant first.
    Payload& bigEndian(const char* field, uint32_t value, size_t first, size_t count)
    {
        // Four bytes hold any uint32_t, and the shift by 32 would be undefined, so the check is
        // only made below that.
        if (count < 4 && value >> (8 * count) != 0) {
            ADD_FAILURE() << "frame 0x" << std::hex << id_ << std::dec << ": " << field << " = " << value
                          << " does not fit in " << count << " bytes";
        }
        for (size_t i = 0; i < count; ++i) {
            // For remainingMinutes 300 (0x012C) in two bytes from byte 5, byte 5 becomes 0x01 and
            // byte 6 becomes 0x2C.
            bytes_[first + i] = static_cast<uint8_t>(value >> (8 * (count - 1 - i)));
        }
        return *this;
    }

    Frame frame() const { return Frame{id_, bytes_}; }

private:
    void set(Bits at, uint32_t value)
    {
        // Only the run's own bits are cleared and replaced, so fields that share a byte can be put
        // in any order. In byte 3 of cl(), month 6 and lockState 5 give 0x56 either way round.
        const unsigned mask = ((1u << at.width) - 1) << at.shift;
        bytes_[at.byte] = static_cast<uint8_t>((bytes_[at.byte] & ~mask) | ((value << at.shift) & mask));
    }

    uint16_t id_;
    std::vector<uint8_t> bytes_;
};

constexpr Bits bitsOf(size_t byte, unsigned shift, unsigned width)
{
    return Bits{byte, shift, width};
}

constexpr Bits bitOf(size_t byte, unsigned n)
{
    return Bits{byte, n, 1};
}

constexpr Bits byteAt(size_t byte)
{
    return Bits{byte, 0, 8};
}

// The header and 14 entries of 10 bytes make 150, the length kSections gives id 0x35. These
// numbers have to change together, since Payload does not check its byte offsets.
constexpr size_t kCbsHeader = 10;
constexpr size_t kCbsEntrySize = 10;
constexpr size_t kCbsEntries = 14;

}  // namespace

// A frame 0x8A with payload 00 05 becomes "frame 0x8A 1 00 05" and a line end.
std::string Frame::line() const
{
    char head[32];
    snprintf(head, sizeof head, "frame 0x%02X 1", id);
    std::string out = head;
    for (uint8_t b : payload) {
        char hex[4];
        snprintf(hex, sizeof hex, " %02X", b);
        out += hex;
    }
    return out + "\n";
}

uint32_t Frame::action() const
{
    return sectionOf(id).action;
}

Frame cl(const Cl& f)
{
    // The hour sits above the three light bits in byte 0: hour 10 with only lightBit1 set gives 10
    // << 3 | 2 = 0x52.
    Payload p(0x06);
    p.put("hour", f.hour, bitsOf(0, 3, 5))
        .put("lightBit2", f.lightBit2, bitOf(0, 2))
        .put("lightBit1", f.lightBit1, bitOf(0, 1))
        .put("lightBit0", f.lightBit0, bitOf(0, 0))
        .put("b1Hi", f.b1Hi, bitsOf(1, 4, 4))
        .put("b1Lo", f.b1Lo, bitsOf(1, 0, 4))
        .put("b2", f.b2, byteAt(2))
        .put("lockState", f.lockState, bitsOf(3, 4, 4))
        .put("month", f.month, bitsOf(3, 0, 4))
        .put("b4Bit7", f.b4Bit7, bitOf(4, 7))
        .put("trunkOpen", f.trunkOpen, bitOf(4, 6))
        .put("hoodOpen", f.hoodOpen, bitOf(4, 5))
        .put("day", f.day, bitsOf(4, 0, 5))
        .put("b5Bit6", f.b5Bit6, bitOf(5, 6))
        .put("second", f.second, bitsOf(5, 0, 6))
        .put("sunroof", f.sunroof, bitsOf(6, 6, 2))
        .put("minute", f.minute, bitsOf(6, 0, 6));
    // The array index is the bit number, so b7Bit[0] is the lowest bit of byte 7.
    for (unsigned n = 0; n < 8; ++n) {
        p.put("b7Bit", f.b7Bit[n], bitOf(7, n));
    }
    return p.frame();
}

Frame coding(const Coding& f)
{
    // The number in a name like b9 is not the offset in this payload: b8 is byte 0 here and b11 is
    // byte 3. The bit positions given to put() are what counts.
    return Payload(0x95)
        .put("b8Bit4", f.b8Bit4, bitOf(0, 4))
        .put("dateFormat", f.dateFormat, bitsOf(0, 0, 4))
        .put("b9Hi2", f.b9Hi2, bitsOf(1, 6, 2))
        .put("timeFormat", f.timeFormat, bitsOf(1, 4, 2))
        .put("b9Bits2_3", f.b9Bits2_3, bitsOf(1, 2, 2))
        .put("b9Bits0_1", f.b9Bits0_1, bitsOf(1, 0, 2))
        .put("language", f.language, byteAt(2))
        .put("distanceUnit", f.distanceUnit, bitsOf(3, 6, 2))
        .put("b11Bit5", f.b11Bit5, bitOf(3, 5))
        .put("b11Bit4", f.b11Bit4, bitOf(3, 4))
        .put("b11Bit3", f.b11Bit3, bitOf(3, 3))
        .put("rcpFitted", f.rcpFitted, bitOf(3, 2))
        .put("b11Bit1", f.b11Bit1, bitOf(3, 1))
        .put("alarmFitted", f.alarmFitted, bitOf(3, 0))
        .frame();
}

Frame range(const Range& f)
{
    // The two ranges share byte 2: electricRange has its low four bits in the upper half, range
    // its high four bits in the lower half. With electricRange 291 (0x123) and range 300 (0x12C),
    // bytes 1 to 3 are 12 31 2C.
    return Payload(0x11)
        .put("b12Hi2", f.b12Hi2, bitsOf(0, 6, 2))
        .put("chargingMode", f.chargingMode, bitsOf(0, 4, 2))
        .put("chargingState", f.chargingState, bitsOf(0, 0, 4))
        .put("electricRange", f.electricRange, byteAt(1), bitsOf(2, 4, 4))
        .put("range", f.range, bitsOf(2, 0, 4), byteAt(3))
        .put("fuel", f.fuel, byteAt(4))
        .bigEndian("remainingMinutes", f.remainingMinutes, 5, 2)
        .put("soc", f.soc, byteAt(7))
        .frame();
}

Frame config(const Config& f)
{
    return Payload(0x25)
        .put("b39", f.b39, byteAt(0))
        .put("b40Hi", f.b40Hi, bitsOf(1, 4, 4))
        .put("motorType", f.motorType, bitsOf(1, 0, 4))
        .put("b41", f.b41, byteAt(2))
        .put("vehicleType", f.vehicleType, byteAt(3))
        .bigEndian("word", f.word, 4, 4)
        .frame();
}

Frame cbs(const Cbs& f)
{
    Payload p(0x35);
    for (size_t i = 0; i < kCbsHeader; ++i) {
        p.put("header", f.header[i], byteAt(i));
    }
    // Too many entries fail the test, and the loop below stops at the last one that fits, so
    // nothing is written past the payload.
    if (f.entries.size() > kCbsEntries) {
        ADD_FAILURE() << "frame 0x35: " << f.entries.size() << " entries, the section holds " << kCbsEntries;
    }
    for (size_t i = 0; i < f.entries.size() && i < kCbsEntries; ++i) {
        const CbsEntry& e = f.entries[i];
        // Entry 2 starts at byte 10 + 2 * 10 = 30, which puts its id in byte 31. Places without an
        // entry stay zero.
        const size_t at = kCbsHeader + i * kCbsEntrySize;
        // dueYear has six bits, so it takes 0 to 63; a full year such as 2026 would fail the test.
        p.put("flagBit7", e.flagBit7, bitOf(at, 7))
            .put("flagBit6", e.flagBit6, bitOf(at, 6))
            .put("unitScale", e.unitScale, bitsOf(at, 4, 2))
            .put("status", e.status, bitsOf(at, 2, 2))
            .put("kind", e.kind, bitsOf(at, 0, 2))
            .put("id", e.id, byteAt(at + 1))
            .put("distance", e.distance, byteAt(at + 2))
            .put("b3", e.b3, byteAt(at + 3))
            .put("b4", e.b4, byteAt(at + 4))
            .put("dueYear", e.dueYear, bitsOf(at + 5, 0, 6))
            .put("dueMonth", e.dueMonth, bitsOf(at + 6, 4, 4));
        for (size_t b = 0; b < e.b7to9.size(); ++b) {
            p.put("b7to9", e.b7to9[b], byteAt(at + 7 + b));
        }
    }
    return p.frame();
}

Frame vv(const Vv& f)
{
    // The three multi-byte numbers have their highest byte first: year 2026 (0x07EA) gives 07 EA
    // in bytes 11 and 12.
    return Payload(0x45)
        .bigEndian("value24", f.value24, 0, 3)
        .put("b253", f.b253, byteAt(3))
        .bigEndian("word254", f.word254, 4, 2)
        .put("b256", f.b256, byteAt(6))
        .put("b257", f.b257, byteAt(7))
        .put("b258", f.b258, byteAt(8))
        .put("b259", f.b259, byteAt(9))
        .put("b260", f.b260, byteAt(10))
        .bigEndian("year", f.year, 11, 2)
        .frame();
}

Frame dwa(const Dwa& f)
{
    // Three fields cross a byte border. An alarm at 6:45 splits minute 45 (binary 101101) into 101
    // for the low end of byte 3 and 101 for the top of byte 4, where hour 6 fills the rest: 0xA6.
    return Payload(0xBA)
        .put("b394", f.b394, byteAt(0))
        .put("tiltSensor", f.tiltSensor, bitsOf(1, 5, 2))
        .put("alarmState", f.alarmState, bitsOf(1, 3, 2))
        .put("sensorId", f.sensorId, bitsOf(1, 0, 3), bitsOf(2, 5, 3))
        .put("valueA", f.valueA, bitsOf(2, 1, 4))
        .put("valueB", f.valueB, bitOf(2, 0), bitsOf(3, 3, 5))
        .put("alarmMinute", f.alarmMinute, bitsOf(3, 0, 3), bitsOf(4, 5, 3))
        .put("alarmHour", f.alarmHour, bitsOf(4, 0, 5))
        .frame();
}

Frame connection(const Connection& f)
{
    // Bit 1 of byte 1 has no field and stays 0, so valid and inRange together give 0x05.
    return Payload(0x8A)
        .put("b276", f.b276, byteAt(0))
        .put("valid", f.valid, bitOf(1, 2))
        .put("inRange", f.inRange, bitOf(1, 0))
        .frame();
}

Frame clima(const Clima& f)
{
    // Bytes 3 to 5 have no field and go out as 0.
    return Payload(0x20)
        .put("departure", f.departure, bitsOf(0, 2, 2))
        .put("chargeMode", f.chargeMode, bitsOf(0, 0, 2))
        .put("cooling", f.cooling, bitsOf(1, 6, 2))
        .put("weekdays", f.weekdays, byteAt(2))
        .put("timerId", f.timerId, byteAt(6))
        .put("status", f.status, bitsOf(7, 4, 4))
        .put("ventilation", f.ventilation, bitsOf(7, 2, 2))
        .put("heating", f.heating, bitsOf(7, 0, 2))
        .put("minute", f.minute, byteAt(8))
        .put("hour", f.hour, byteAt(9))
        .put("active", f.active, bitOf(10, 4))
        .frame();
}

Frame rcpStatus(const RcpStatus& f)
{
    return Payload(0xFA)
        .put("slot", f.slot, bitsOf(0, 4, 4))
        .put("b389Lo", f.b389Lo, bitsOf(0, 0, 4))
        .put("rearSymbol", f.rearSymbol, bitsOf(1, 4, 4))
        .put("frontSymbol", f.frontSymbol, bitsOf(1, 0, 4))
        .put("stConn", f.stConn, bitsOf(2, 4, 4))
        .put("b391Lo", f.b391Lo, bitsOf(2, 0, 4))
        .put("textId", f.textId, byteAt(3))
        .frame();
}

namespace {

constexpr uint16_t kClimaRequest = 0x50;

std::string hexBytes(const std::vector<uint8_t>& bytes)
{
    // Each byte brings its own leading space, so the result can follow a head directly, and an
    // empty payload adds nothing.
    std::string out;
    for (uint8_t b : bytes) {
        char hex[4];
        snprintf(hex, sizeof hex, " %02X", b);
        out += hex;
    }
    return out;
}

std::string requestHead(const Frame& request)
{
    char head[16];
    snprintf(head, sizeof head, "on 0x%02X", request.id);
    return head + hexBytes(request.payload);
}

}  // namespace

Frame timerRequest(unsigned id, unsigned mask, unsigned hour, unsigned minute, bool on)
{
    // The on flag appears twice, in bytes 3 and 7, and the minute comes before the hour. Id 1,
    // mask 0x1F, 7:30 and on give 0A 1F 00 03 01 1E 07 01. Arguments must fit in a byte: the casts
    // drop higher bits without failing the test, unlike Payload.
    return Frame{kClimaRequest,
                 {0x0A, static_cast<uint8_t>(mask), 0x00, static_cast<uint8_t>(on ? 0x03 : 0x00), static_cast<uint8_t>(id),
                  static_cast<uint8_t>(minute), static_cast<uint8_t>(hour), static_cast<uint8_t>(on ? 0x01 : 0x00)}};
}

Frame ventilationRequest(bool on)
{
    // Switching off is a request of its own, with 0x12 in the last byte, not a payload of zeros.
    return Frame{kClimaRequest, {0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(on ? 0x22 : 0x12)}};
}

Frame departureRequest(unsigned departure, unsigned chargeMode, unsigned id, unsigned mask, unsigned hour,
                       unsigned minute, bool on)
{
    Frame f = timerRequest(id, mask, hour, minute, on);
    // Only byte 0 differs from the timer's request. Each value keeps its lowest two bits:
    // departure 1 with chargeMode 2 gives 0x06, and 2 with 2 gives 0x0A, the same frame as
    // timerRequest().
    f.payload[0] = static_cast<uint8_t>((departure & 3) << 2 | (chargeMode & 3));
    return f;
}

std::string reply(const Frame& request, const Frame& answer)
{
    char head[24];
    snprintf(head, sizeof head, " reply 0x%02X 1", answer.id);
    // Request and answer share one line, the request's whole payload before the word reply and the
    // answer's after it.
    return requestHead(request) + head + hexBytes(answer.payload) + "\n";
}

std::string noReply(const Frame& request)
{
    return requestHead(request) + " none\n";
}

}  // namespace vehicle
}  // namespace keytest
