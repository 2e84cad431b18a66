// What a command's worker holds across its waits, kept where its supervisor
// can give it back.
//
// A worker cancelled at its time-out may leave its thread without the C++
// destructors still on its stack being run (a cancel that lands just outside
// the system call of a wait ends the unwinding early). So nothing a later
// command depends on is held by a destructor across a wait: the worker files
// it here, in its supervisor's context, and the supervisor gives back after
// the join whatever a cancelled worker left.
#pragma once

#include <memory>

struct PmqWorkerHoldings {
    // The serial port a reply is being written to.
    std::shared_ptr<const void> port;
    // A radio wait put pmq_rke_state out of idle.
    bool rkeStateSet = false;
    // The touch node a touch panel test reads; -1 when none is open.
    int touchFd = -1;
};

// The holdings of the calling thread's command; null on any other thread.
PmqWorkerHoldings* pmq_worker_holdings();
// Called by the worker as it starts (the supervisor's holdings) and ends.
void pmq_set_worker_holdings(PmqWorkerHoldings* holdings);
// After the join of a cancelled worker: the radio state back to idle, the
// port released, the touch node closed.
void pmq_give_back(PmqWorkerHoldings& holdings);
