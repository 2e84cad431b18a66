// DirectFB for the font module's tests: headless on the test program's
// board, with the board's modules (the font module among them). DirectFB
// opens once per process.
#pragma once

#include <directfb.h>

#include <stdlib.h>

#include <string>

namespace fonttest {

inline std::string boardRoot()
{
    return getenv("KEY_ROOT");
}

// Opened at the first call with the options given then (appended to the
// headless ones); null when DirectFB does not open.
inline IDirectFB* boardDirectfb(const std::string& moreOptions = std::string())
{
    static IDirectFB* dfb = [&moreOptions] {
        const std::string args = "system=dummy,mode=240x320,no-cursor-updates,quiet,module-dir=" + boardRoot() +
                                 "/usr/lib/directfb" + moreOptions;
        setenv("DFBARGS", args.c_str(), 1);
        IDirectFB* d = nullptr;
        if (DirectFBInit(nullptr, nullptr) != DFB_OK || DirectFBCreate(&d) != DFB_OK) {
            return static_cast<IDirectFB*>(nullptr);
        }
        return d;
    }();
    return dfb;
}

}  // namespace fonttest
