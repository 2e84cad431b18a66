// The run-in items, one function per device group; each runs the test of
// the id it is given and fails an id that is not its own.
#pragma once

#include "runin_result.h"

runin_result_t runin_LcdTestMain(int id);
runin_result_t runin_NorflashTestMain(int id);
runin_result_t runin_BatTestMain(int id);
runin_result_t runin_UsbChgTestMain(int id);
runin_result_t runin_CpuTestMain(int id);
runin_result_t runin_RamTestMain(int id);
runin_result_t runin_PkeTestMain(int id);
runin_result_t runin_RtcTestMain(int id);
runin_result_t runin_TouchTestMain(int id);
runin_result_t runin_NfcTestMain(int id);
runin_result_t runin_ChargerTestMain(int id);
runin_result_t runin_LedTestMain(int id);
runin_result_t runin_McuTestMain(int id);
// Suspend test (id 15), run through runin_SysStateTestMain.
runin_result_t runin_SysStateSuspend();

// The MCU link's callback of the PKE item (on the link's decode thread).
struct up_all_t_tag;
int runin_rke_callback(unsigned action, const up_all_t_tag& record);
