/*
 * Sets up and tears down the one toolkit session the benchmarks run in, and keeps two pictures
 * made on first use. openOnBoard has to come first, because the surface functions ask the open
 * toolkit for its DirectFB interface. Both pictures live in file-level pointers until closeBoard,
 * so callers share them and must not release them. The premultiplied picture is drawn from the
 * plain one, which is made on the way if it is not there yet.
 */
#include "bench_board.h"

#include "board.h"

#include <stdio.h>
#include <stdlib.h>

namespace litebench {

namespace {

std::string gBoard;
IDirectFBSurface* gPicture = nullptr;
IDirectFBSurface* gPremultiplied = nullptr;

}  // namespace

bool openOnBoard()
{
    char tmpl[] = "/tmp/litebench.XXXXXX";
    if (mkdtemp(tmpl) == nullptr || simboard::build(tmpl) != 0) {
        fprintf(stderr, "cannot lay a simulated board\n");
        return false;
    }
    gBoard = tmpl;
    setenv("KEY_ROOT", tmpl, 1);
    const std::string args = "system=dummy,mode=240x320,no-cursor-updates,quiet,module-dir=" + gBoard +
                             "/usr/lib/directfb,screenshot-dir=" + gBoard + "/var/screens";
    // DirectFB takes these options when it starts up, so they have to be in the environment before
    // lite_open.
    setenv("DFBARGS", args.c_str(), 1);
    setenv("LITE_NO_THEME", "1", 1);
    setenv("LITE_NO_CURSOR", "1", 1);
    return lite_open(nullptr, nullptr) == DFB_OK;
}

void closeBoard()
{
    // The surfaces go before lite_close, while the DirectFB interface they came from is still
    // open.
    for (IDirectFBSurface** s : {&gPicture, &gPremultiplied}) {
        if (*s != nullptr) {
            (*s)->Release(*s);
            *s = nullptr;
        }
    }
    lite_close();
    if (!gBoard.empty()) {
        const std::string cmd = "rm -rf '" + gBoard + "'";
        if (system(cmd.c_str()) != 0) {
            fprintf(stderr, "cannot remove %s\n", gBoard.c_str());
        }
    }
}

IDirectFBSurface* screenSurface(DFBSurfaceCapabilities caps)
{
    IDirectFB* dfb = lite_get_dfb_interface();
    DFBSurfaceDescription desc{};
    desc.flags = static_cast<DFBSurfaceDescriptionFlags>(DSDESC_WIDTH | DSDESC_HEIGHT | DSDESC_PIXELFORMAT |
                                                         DSDESC_CAPS);
    desc.width = 240;
    desc.height = 320;
    desc.pixelformat = DSPF_ARGB;
    desc.caps = caps;
    IDirectFBSurface* surface = nullptr;
    return dfb->CreateSurface(dfb, &desc, &surface) == DFB_OK ? surface : nullptr;
}

IDirectFBSurface* backgroundPicture()
{
    if (gPicture != nullptr) {
        return gPicture;
    }
    gPicture = screenSurface();
    if (gPicture == nullptr) {
        return nullptr;
    }
    // Forty opaque bands of 8 rows; red climbs from 0 at the top to 312 * 255 / 320 = 248 in the
    // last band.
    for (int y = 0; y < 320; y += 8) {
        gPicture->SetColor(gPicture, static_cast<u8>(y * 255 / 320), 0x40, 0x80, 0xFF);
        gPicture->FillRectangle(gPicture, 0, y, 240, 8);
    }
    return gPicture;
}

IDirectFBSurface* premultipliedPicture()
{
    if (gPremultiplied != nullptr) {
        return gPremultiplied;
    }
    IDirectFBSurface* plain = backgroundPicture();
    if (plain == nullptr || (gPremultiplied = screenSurface(DSCAPS_PREMULTIPLIED)) == nullptr) {
        return nullptr;
    }
    // The flag makes this one blit multiply each colour by its alpha on the way in; it is cleared
    // again afterwards.
    gPremultiplied->SetBlittingFlags(gPremultiplied, DSBLIT_SRC_PREMULTIPLY);
    gPremultiplied->Blit(gPremultiplied, plain, nullptr, 0, 0);
    gPremultiplied->SetBlittingFlags(gPremultiplied, DSBLIT_NOFX);
    return gPremultiplied;
}

void waitIdle()
{
    IDirectFB* dfb = lite_get_dfb_interface();
    dfb->WaitIdle(dfb);
}

}  // namespace litebench
