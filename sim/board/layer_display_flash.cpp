// The framebuffer and the NOR flash of the key as plain files. Programs that
// need the devices' requests (screen information, erase) reach them through
// small functions whose simulated variant serves a plain file; the sizes
// here are what those variants and the flash attributes report.
#include "board.h"
#include "board_layers.h"

#include <string>

namespace simboard {

namespace {

// 240 x 320 pixels of 16 bits (RGB565).
constexpr long long kFramebufferBytes = 240LL * 320 * 2;

// 64 MiB of flash in six partitions: boot loader, its environment, kernel,
// the log partition mounted on /last_log, the root file system, and the
// partition the factory tests may overwrite.
constexpr long long kPartitionBytes[] = {
    0x100000, 0x100000, 0x600000, 0x400000, 0x3000000, 0x400000,
};
constexpr long long kEraseBlockBytes = 0x10000;

}  // namespace

int layDisplayAndFlash(const std::string& dir)
{
    if (int rc = makeSizedFile(dir, "/dev/fb0", kFramebufferBytes)) {
        return rc;
    }
    int n = 0;
    for (long long bytes : kPartitionBytes) {
        const std::string num = std::to_string(n++);
        const std::string attrs = "/sys/class/mtd/mtd" + num;
        if (int rc = makeSizedFile(dir, "/dev/mtd" + num, bytes)) {
            return rc;
        }
        // The block device of a partition is the same flash.
        if (int rc = makeSymlink(dir, "/dev/mtdblock" + num, "mtd" + num)) {
            return rc;
        }
        if (int rc = writeFile(dir, attrs + "/size", std::to_string(bytes) + "\n")) {
            return rc;
        }
        if (int rc = writeFile(dir, attrs + "/erasesize", std::to_string(kEraseBlockBytes) + "\n")) {
            return rc;
        }
    }
    return 0;
}

}  // namespace simboard
