/*
 * Ties a worker thread to its holdings record through a thread-local pointer, and gives back what
 * a cancelled worker left in that record.
 */
#include "pmq_worker_holdings.h"

#include "pmq_rke_state.h"

#include <unistd.h>

namespace {

thread_local PmqWorkerHoldings* t_holdings = nullptr;

}  // namespace

PmqWorkerHoldings* pmq_worker_holdings()
{
    return t_holdings;
}

void pmq_set_worker_holdings(PmqWorkerHoldings* holdings)
{
    t_holdings = holdings;
}

void pmq_give_back(PmqWorkerHoldings& holdings)
{
    if (holdings.rkeStateSet) {
        pmq_rke_state.store(PMQ_RKE_IDLE);
        // Lowered so that a repeated call cannot force a later command's state to idle.
        holdings.rkeStateSet = false;
    }
    holdings.port.reset();
    if (holdings.touchFd >= 0) {
        close(holdings.touchFd);
        holdings.touchFd = -1;
    }
}
