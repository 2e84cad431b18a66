/*
 * Routes process creation through one atomic pointer, initially null, which means the real fork.
 */
#include "pmq_child.h"

#include <atomic>
#include <unistd.h>

namespace {

std::atomic<pmq_fork_fn> g_fork{nullptr};

}  // namespace

pid_t pmq_fork()
{
    const pmq_fork_fn fn = g_fork.load();
    return fn != nullptr ? fn() : fork();
}

void pmq_set_fork(pmq_fork_fn fn)
{
    g_fork.store(fn);
}
