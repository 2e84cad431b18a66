// keyapp: start-up, then the main thread feeds the watchdog for good.

#include "board_display.h"
#include "lifecycle_system.h"
#include "thread_handler_api.h"

int main(int argc, char** argv)
{
    keyroot::useHeadlessDisplayOnBoard();
    lifecycle_manager::LifecycleManagerSystem::startUpSystem(argc, argv);
    check_threads();
    return 0;
}
