// keyinput: feeds taps, drags and key presses into the board's touch panel
// and key node, for the drawing programs running on that board.
//
//   keyinput tap X Y [HOLD_MS]
//   keyinput drag X1 Y1 X2 Y2 [MS [STEPS]]
//   keyinput key CODE [HOLD_MS]        (116 on/off, 104 back; without a
//                                       hold a short press)
//   keyinput down X Y | move X Y | up
//   keyinput screenshot [FILE.png]     (DirectFB writes $KEY_ROOT/var/screens;
//                                       with FILE, that dump as a PNG)
#include "event_writer.h"
#include "screenshot_png.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <string>

namespace {

int usage()
{
    fprintf(stderr,
            "usage: keyinput tap X Y [HOLD_MS] | drag X1 Y1 X2 Y2 [MS [STEPS]] | key CODE [HOLD_MS]\n"
            "                | down X Y | move X Y | up | screenshot [FILE.png]\n");
    return 2;
}

int arg(int argc, char** argv, int i, int fallback)
{
    return i < argc ? atoi(argv[i]) : fallback;
}

// Presses Print and writes DirectFB's next dump as a PNG; 5 s at most.
int screenshotTo(keyinput::EventWriter& w, const char* root, const char* file)
{
    const std::string folder = std::string(root) + "/var/screens";
    const std::string before = keyinput::newestScreenDump(folder, "");
    const int rc = w.key(keyinput::kPrintKey, 20);
    if (rc != 0) {
        fprintf(stderr, "keyinput: %s\n", strerror(rc));
        return 1;
    }
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        const std::string dump = keyinput::newestScreenDump(folder, before);
        int width = 0;
        int height = 0;
        std::string rgb;
        if (!dump.empty() && keyinput::readScreenDump(folder + "/" + dump, width, height, rgb)) {
            const int err = keyinput::writePng(file, width, height, rgb);
            if (err != 0) {
                fprintf(stderr, "keyinput: cannot write %s: %s\n", file, strerror(err));
                return 1;
            }
            return 0;
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec - start.tv_sec >= 5) {
            fprintf(stderr, "keyinput: no screen dump in %s within 5 s (is a drawing program running?)\n",
                    folder.c_str());
            return 1;
        }
        usleep(20000);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const char* root = getenv("KEY_ROOT");
    if (root == nullptr || root[0] == '\0') {
        fprintf(stderr, "keyinput: KEY_ROOT is not set; it only feeds a simulated board\n");
        return 1;
    }
    if (argc < 2) {
        return usage();
    }
    keyinput::EventWriter w;
    if (!w.ok()) {
        fprintf(stderr, "keyinput: cannot open the board's input node: %s\n", strerror(w.error()));
        return 1;
    }
    const char* cmd = argv[1];
    int rc = 0;
    if (strcmp(cmd, "tap") == 0 && argc >= 4) {
        rc = w.tap(arg(argc, argv, 2, 0), arg(argc, argv, 3, 0), arg(argc, argv, 4, 50));
    } else if (strcmp(cmd, "drag") == 0 && argc >= 6) {
        rc = w.drag(arg(argc, argv, 2, 0), arg(argc, argv, 3, 0), arg(argc, argv, 4, 0), arg(argc, argv, 5, 0),
                    arg(argc, argv, 6, 300), arg(argc, argv, 7, 10));
    } else if (strcmp(cmd, "key") == 0 && argc >= 3) {
        rc = w.key(arg(argc, argv, 2, 0), arg(argc, argv, 3, 0));
    } else if (strcmp(cmd, "down") == 0 && argc >= 4) {
        rc = w.touchDown(arg(argc, argv, 2, 0), arg(argc, argv, 3, 0));
    } else if (strcmp(cmd, "move") == 0 && argc >= 4) {
        rc = w.touchMove(arg(argc, argv, 2, 0), arg(argc, argv, 3, 0));
    } else if (strcmp(cmd, "up") == 0) {
        rc = w.touchUp();
    } else if (strcmp(cmd, "screenshot") == 0 && argc >= 3) {
        return screenshotTo(w, root, argv[2]);
    } else if (strcmp(cmd, "screenshot") == 0) {
        rc = w.key(keyinput::kPrintKey, 20);
    } else {
        return usage();
    }
    if (rc != 0) {
        fprintf(stderr, "keyinput: %s\n", strerror(rc));
        return 1;
    }
    return 0;
}
