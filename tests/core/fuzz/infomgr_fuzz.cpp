// libFuzzer entry: the input is taken as the saved vehicle record
// "/factory/infoMgr.dat" and read the way the restore reads it, then decoded
// into the record and saved back. The read must take exactly the file's
// bytes (an empty file is no record), and the record it gives must save to
// bytes that restore to the same record.
#include "im_persistence.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace {

const std::string& recordPath()
{
    static const std::string path = [] {
        char dir[] = "/tmp/infomgr_fuzz.XXXXXX";
        if (mkdtemp(dir) == nullptr) {
            abort();
        }
        return std::string(dir) + "/infoMgr.dat";
    }();
    return path;
}

void writeRecord(const uint8_t* data, size_t size)
{
    const int fd = open(recordPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size))) {
        abort();
    }
    close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static InfoManager im;
    writeRecord(data, size);

    // The record as the start left it: what a short file does not reach.
    uint8_t bytes[IM_FILE_SIZE];
    memset(bytes, 0x5A, sizeof bytes);
    const ImFileRead got = im_read_file(recordPath().c_str(), bytes);
    if (size == 0) {
        if (got != ImFileRead::Unusable) {
            abort();
        }
        return 0;
    }
    if (got != ImFileRead::Read) {
        abort();
    }
    const size_t held = size < IM_FILE_SIZE ? size : IM_FILE_SIZE;
    if (memcmp(bytes, data, held) != 0) {
        abort();
    }
    for (size_t i = held; i < IM_FILE_SIZE; ++i) {
        if (bytes[i] != 0x5A) {
            abort();
        }
    }

    im_decode_file(bytes, im);
    uint8_t saved[IM_FILE_SIZE];
    im_encode_file(im, saved);
    // The vehicle data and every field come back as they were read.
    if (memcmp(saved, bytes, imfile::kClimaEntries[0].mask) != 0) {
        abort();
    }
    im_decode_file(saved, im);
    uint8_t again[IM_FILE_SIZE];
    im_encode_file(im, again);
    if (memcmp(saved, again, sizeof saved) != 0) {
        abort();
    }
    return 0;
}
