// The runs of the touch capability tests, from opening the input node to
// the verdict.
#pragma once

#include <atomic>

// The grid (mode 0) or free-drawing (mode 1) test, as a thread body of
// "TouchPanelCap on" and "-d".
void* tp_draw_test(void* unused);

// The accuracy, jitter, linearity and sensitivity tests (modes 2 to 5)
// and the touch-anywhere step (mode 7), in the current mode. Returns the
// last result of ts_read, or -1 when the node or the framebuffer failed.
int tp_cap_test(std::atomic<int>* timed_out);
void* tp_cap_test_thread(void* unused);

// The report-rate measurement (mode 6).
int tp_report_rate(std::atomic<int>* timed_out);

// The whole automatic run; report is the report flag.
void tp_autorun(int report, std::atomic<int>* timed_out);
