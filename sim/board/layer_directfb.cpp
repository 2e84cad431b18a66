// DirectFB on the board: the module folder that DFBARGS' module-dir names,
// mirroring the system's modules by symbolic links, and the folder that
// receives screenshots.
#include "board.h"
#include "board_layers.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string>

#ifndef KEY_DIRECTFB_MODULE_DIR
#define KEY_DIRECTFB_MODULE_DIR "/usr/lib/x86_64-linux-gnu/directfb-1.7-7"
#endif
#ifndef KEY_BOARD_INPUT_DRIVER
#define KEY_BOARD_INPUT_DRIVER ""
#endif
#ifndef KEY_BOARD_FONT_MODULE
#define KEY_BOARD_FONT_MODULE ""
#endif

namespace simboard {

namespace {

// Module kinds taken over from the system. Input drivers are not: the
// system's would read the host's own input devices; the board brings its
// own driver for its event FIFO. Only the systems that run headless or in a
// host window are linked.
constexpr const char* kMirroredKinds[] = {"wm", "interfaces", "gfxdrivers"};
constexpr const char* kSystems[] = {"libdirectfb_dummy.so", "libdirectfb_x11.so"};
// Graphics drivers left out: the board has none of their cards, and the OMAP
// driver (built only for ARM) crashes DirectFB when probed on the headless
// system.
constexpr const char* kSkipped[] = {"libdirectfb_omap.so"};

bool skipped(const std::string& name)
{
    for (const char* s : kSkipped) {
        if (name == s) {
            return true;
        }
    }
    return false;
}

bool isDir(const std::string& p)
{
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& p)
{
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Links every .so below from (one or two folder levels) under to.
int mirror(const std::string& dir, const std::string& from, const std::string& to)
{
    DIR* d = opendir(from.c_str());
    if (d == nullptr) {
        return 0;
    }
    int rc = 0;
    while (struct dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string path = from + "/" + name;
        if (isDir(path)) {
            rc = mirror(dir, path, to + "/" + name);
        } else if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0 && !skipped(name)) {
            rc = makeSymlink(dir, to + "/" + name, path);
        }
        if (rc != 0) {
            break;
        }
    }
    closedir(d);
    return rc;
}

}  // namespace

int layDirectfb(const std::string& dir)
{
    const std::string modules = "/usr/lib/directfb";
    const std::string system = KEY_DIRECTFB_MODULE_DIR;
    for (const char* kind : kMirroredKinds) {
        if (int rc = mirror(dir, system + "/" + kind, modules + "/" + kind)) {
            return rc;
        }
    }
    for (const char* so : kSystems) {
        if (isFile(system + "/systems/" + so)) {
            if (int rc = makeSymlink(dir, modules + "/systems/" + so, system + "/systems/" + so)) {
                return rc;
            }
        }
    }
    if (int rc = makeDir(dir, modules + "/inputdrivers")) {
        return rc;
    }
    // The project's own builds: the input driver and the .pac font module.
    const struct {
        const char* file;
        const char* kind;
    } own[] = {{KEY_BOARD_INPUT_DRIVER, "/inputdrivers/"}, {KEY_BOARD_FONT_MODULE, "/interfaces/IDirectFBFont/"}};
    for (const auto& m : own) {
        const std::string file = m.file;
        if (file.empty() || !isFile(file)) {
            continue;
        }
        const std::string base = file.substr(file.rfind('/') + 1);
        if (int rc = makeSymlink(dir, modules + m.kind + base, file)) {
            return rc;
        }
    }
    return makeDir(dir, "/var/screens");
}

}  // namespace simboard
