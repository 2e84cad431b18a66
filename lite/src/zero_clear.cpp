// A window's surface comes from the allocator as memory the process may
// never have touched, and a large window has rows that never reach the
// screen (the main-page strip's and the background's below row 640).
// Clearing them would commit their pages for nothing. Transparent black is
// zero bytes, and a page of private anonymous memory that was never touched
// reads as zero: the kernel's page map tells such pages (neither present
// nor swapped out), and the clear passes them by. Every other page is
// read in runs and only a run that holds something is written. The pixels
// end as after a clear.
#include "zero_clear.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace lite {

namespace {

// Bytes checked, and when not all zero written, at a time.
constexpr size_t kRun = 64;
constexpr uint64_t kPresent = uint64_t{1} << 63;
constexpr uint64_t kSwapped = uint64_t{1} << 62;

int zeroFormatBytes(DFBSurfacePixelFormat format)
{
    switch (format) {
    case DSPF_ARGB:
    case DSPF_RGB32:
        return 4;
    case DSPF_RGB16:
    case DSPF_ARGB1555:
    case DSPF_RGB555:
        return 2;
    default:
        return 0;
    }
}

bool allZero(const uint8_t* p, size_t n)
{
    uint64_t any = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        memcpy(&word, p + i, 8);
        any |= word;
    }
    for (; i < n; ++i) {
        any |= p[i];
    }
    return any == 0;
}

// True when [lo, hi) lies in one private anonymous mapping, where a page
// never touched reads as zero.
bool privateAnonymous(uintptr_t lo, uintptr_t hi)
{
    FILE* maps = fopen("/proc/self/maps", "re");
    if (maps == nullptr) {
        return false;
    }
    bool found = false;
    char line[512];
    while (!found && fgets(line, sizeof line, maps) != nullptr) {
        unsigned long start = 0;
        unsigned long end = 0;
        char perms[8] = {};
        unsigned long inode = 0;
        int pathAt = 0;
        if (sscanf(line, "%lx-%lx %7s %*s %*s %lu %n", &start, &end, perms, &inode, &pathAt) < 4) {
            continue;
        }
        if (lo < start || lo >= end) {
            continue;
        }
        const char* path = line + pathAt;
        found = hi <= end && perms[3] == 'p' && inode == 0 &&
                (path[0] == '\n' || path[0] == '\0' || strncmp(path, "[heap]", 6) == 0 ||
                 strncmp(path, "[anon", 5) == 0);
        break;
    }
    fclose(maps);
    return found;
}

bool readEntries(uintptr_t first, uintptr_t count, uint64_t* entries)
{
    const int fd = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const size_t bytes = count * sizeof(uint64_t);
    const ssize_t got = pread(fd, entries, bytes, static_cast<off_t>(first * sizeof(uint64_t)));
    close(fd);
    return got == static_cast<ssize_t>(bytes);
}

// Whether the page map tells this process's pages as they are: a probe of
// two fresh pages, one touched, must read present and absent. An emulator
// or a kernel that answers for other memory would otherwise have pages
// holding pixels passed by.
bool pageMapTruthful(uintptr_t pageSize)
{
    void* probe = mmap(nullptr, 2 * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED) {
        return false;
    }
    *static_cast<volatile uint8_t*>(probe) = 1;
    uint64_t entries[2] = {};
    const bool truthful = readEntries(reinterpret_cast<uintptr_t>(probe) / pageSize, 2, entries) &&
                          (entries[0] & kPresent) != 0 && (entries[1] & (kPresent | kSwapped)) == 0;
    munmap(probe, 2 * pageSize);
    return truthful;
}

// For each page of [lo, hi), whether the process never touched it; empty
// when that cannot be known.
std::vector<bool> untouchedPages(uintptr_t lo, uintptr_t hi, uintptr_t pageSize)
{
    static const bool truthful = pageMapTruthful(pageSize);
    if (!truthful) {
        return {};
    }
    const uintptr_t first = lo / pageSize;
    const uintptr_t count = (hi + pageSize - 1) / pageSize - first;
    std::vector<uint64_t> entries(count);
    if (!readEntries(first, count, entries.data())) {
        return {};
    }
    std::vector<bool> untouched(count);
    for (size_t i = 0; i < count; ++i) {
        untouched[i] = (entries[i] & (kPresent | kSwapped)) == 0;
    }
    return untouched;
}

}  // namespace

bool clearSparingly(IDirectFBSurface* surface, const DFBRegion& area, SurfaceMemory& memory)
{
    DFBSurfacePixelFormat format = DSPF_UNKNOWN;
    int w = 0;
    int h = 0;
    if (surface == nullptr || surface->GetPixelFormat(surface, &format) != DFB_OK ||
        surface->GetSize(surface, &w, &h) != DFB_OK) {
        return false;
    }
    const int bytes = zeroFormatBytes(format);
    if (bytes == 0) {
        return false;
    }
    const int x1 = std::max(area.x1, 0);
    const int y1 = std::max(area.y1, 0);
    const int x2 = std::min(area.x2, w - 1);
    const int y2 = std::min(area.y2, h - 1);
    if (x1 > x2 || y1 > y2) {
        return true;
    }
    void* data = nullptr;
    int pitch = 0;
    if (surface->Lock(surface, static_cast<DFBSurfaceLockFlags>(DSLF_READ | DSLF_WRITE), &data, &pitch) != DFB_OK) {
        return false;
    }
    const size_t length = static_cast<size_t>(x2 - x1 + 1) * static_cast<size_t>(bytes);
    auto rowAt = [&](int y) {
        return static_cast<uint8_t*>(data) + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(x1) * bytes;
    };
    const uintptr_t pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t lo = reinterpret_cast<uintptr_t>(rowAt(y1));
    const uintptr_t hi = reinterpret_cast<uintptr_t>(rowAt(y2)) + length;
    if (memory.base != data) {
        const uintptr_t start = reinterpret_cast<uintptr_t>(data);
        memory.base = data;
        memory.privateAnonymous = pitch > 0 && privateAnonymous(start, start + static_cast<uintptr_t>(pitch) * h);
    }
    const std::vector<bool> untouched =
        memory.privateAnonymous ? untouchedPages(lo, hi, pageSize) : std::vector<bool>();
    auto neverTouched = [&](const uint8_t* p) {
        return !untouched.empty() && untouched[reinterpret_cast<uintptr_t>(p) / pageSize - lo / pageSize];
    };
    // A run never crosses a page boundary: reading the untouched page
    // beside a touched one would commit it (some kernels back a read of
    // fresh memory with a page of its own), and the next clear would then
    // read on into the page after it, until the whole window was resident.
    for (int y = y1; y <= y2; ++y) {
        uint8_t* row = rowAt(y);
        size_t at = 0;
        while (at < length) {
            uint8_t* run = row + at;
            const size_t toPageEnd = pageSize - reinterpret_cast<uintptr_t>(run) % pageSize;
            if (neverTouched(run)) {
                at += std::min(length - at, toPageEnd);
                continue;
            }
            const size_t n = std::min({kRun, length - at, toPageEnd});
            if (!allZero(run, n)) {
                memset(run, 0, n);
            }
            at += n;
        }
    }
    surface->Unlock(surface);
    return true;
}

}  // namespace lite
