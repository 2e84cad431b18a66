// "/factory/infoMgr.dat": the parts of the info-manager record that survive
// a power-off, 473 bytes, integers little-endian, written and read field by
// field (the record's own layout is not the file's).
#pragma once

#include "info_manager.h"

#include <stddef.h>
#include <stdint.h>

constexpr size_t IM_FILE_SIZE = 473;

namespace imfile {

constexpr size_t kImage = 0;
constexpr size_t kYear = 400;
constexpr size_t kCancelSettime = 404;
constexpr size_t kReserved1 = 405;
constexpr size_t kReserved2 = 409;
constexpr size_t kLastUpdate = 413;
constexpr size_t kConnection = 417;

// Where each climate-timer store entry lies in the file; the bytes between
// are padding and are written as 0.
struct ClimaEntryLayout {
    size_t mask, minute, hour, active;
};

constexpr ClimaEntryLayout kClimaEntries[CLIMA_TIMER_STORE_ENTRIES] = {
    {421, 425, 429, 433},
    {434, 437, 441, 445},
    {446, 449, 453, 457},
    {458, 461, 465, 469},
};

}  // namespace imfile

enum class ImFileRead {
    Missing,   // no file
    Unusable,  // empty, a folder, or unreadable: no record either
    Read,      // its bytes (all of them, or as many as a short file holds)
};

// Reads the saved file at a host path into bytes; a short file leaves the
// bytes after its end as they were.
ImFileRead im_read_file(const char* path, uint8_t (&bytes)[IM_FILE_SIZE]);

// The file's bytes for the record as it is now.
void im_encode_file(const InfoManager& im, uint8_t (&out)[IM_FILE_SIZE]);
// The record's persisted fields from the file's bytes.
void im_decode_file(const uint8_t (&in)[IM_FILE_SIZE], InfoManager& im);

// Slot 166. Replaces the file as a whole (a power loss keeps the old or the
// new file, never a short one); writes nothing before the record has been
// restored or reset. 0 when saved, -1 otherwise.
int save_infoMgr_data();
// At start: the saved record on a warm boot, else a reset record (and the
// clock from the factory default time on a cold boot). The year always
// starts as the system's.
void restore_infoMgr_data();
// The closures status bits of a vehicle not yet heard from.
void set_default_vehicle_status();
