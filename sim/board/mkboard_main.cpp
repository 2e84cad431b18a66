// mkboard <folder>: lays a fresh simulated board under the folder.
#include "board.h"

#include <stdio.h>
#include <string.h>

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] != '/') {
        fprintf(stderr, "usage: mkboard <absolute folder>\n");
        return 2;
    }
    const int rc = simboard::build(argv[1]);
    if (rc != 0) {
        fprintf(stderr, "mkboard: %s: %s\n", argv[1], strerror(rc));
        return 1;
    }
    return 0;
}
