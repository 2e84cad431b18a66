// The main of every test program. A test never runs against the host itself:
// before any test starts, the process gets a simulated board as KEY_ROOT, so
// a stray reboot, clock change or attribute write lands on the board.
#include "board.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    signal(SIGPIPE, SIG_IGN);
    std::string processBoard;
    const char* r = getenv("KEY_ROOT");
    if (r == nullptr || r[0] == '\0') {
        char tmpl[] = "/tmp/keytest.XXXXXX";
        if (mkdtemp(tmpl) == nullptr || simboard::build(tmpl) != 0) {
            fprintf(stderr, "test main: cannot lay a simulated board, not running tests\n");
            return 1;
        }
        processBoard = tmpl;
        setenv("KEY_ROOT", tmpl, 1);
    }
    const int rc = RUN_ALL_TESTS();
    if (!processBoard.empty()) {
        keytest::removeTree(processBoard);
    }
    return rc;
}
