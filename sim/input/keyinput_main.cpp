// keyinput: feeds taps, drags and key presses into the board's touch panel
// and key node, for the drawing programs running on that board.
//
//   keyinput tap X Y [HOLD_MS]
//   keyinput drag X1 Y1 X2 Y2 [MS [STEPS]]
//   keyinput key CODE [HOLD_MS]        (116 on/off, 104 back)
//   keyinput down X Y | move X Y | up
//   keyinput screenshot                (DirectFB writes $KEY_ROOT/var/screens)
#include "event_writer.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

int usage()
{
    fprintf(stderr,
            "usage: keyinput tap X Y [HOLD_MS] | drag X1 Y1 X2 Y2 [MS [STEPS]] | key CODE [HOLD_MS]\n"
            "                | down X Y | move X Y | up | screenshot\n");
    return 2;
}

int arg(int argc, char** argv, int i, int fallback)
{
    return i < argc ? atoi(argv[i]) : fallback;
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
        rc = w.key(arg(argc, argv, 2, 0), arg(argc, argv, 3, 100));
    } else if (strcmp(cmd, "down") == 0 && argc >= 4) {
        rc = w.touchDown(arg(argc, argv, 2, 0), arg(argc, argv, 3, 0));
    } else if (strcmp(cmd, "move") == 0 && argc >= 4) {
        rc = w.touchMove(arg(argc, argv, 2, 0), arg(argc, argv, 3, 0));
    } else if (strcmp(cmd, "up") == 0) {
        rc = w.touchUp();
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
