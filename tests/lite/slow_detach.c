/* Preloaded into one run of the toolkit's tests: every listener DirectFB
 * detaches from a window waits a moment first. A thread that drops a window
 * listener while DirectFB's dispatch thread may drop the same one then loses
 * that race on every run rather than once in thousands. */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <fusion/reactor.h>

#include <dlfcn.h>
#include <stddef.h>
#include <unistd.h>

typedef DirectResult (*DetachFunc)(FusionReactor*, Reaction*);

DirectResult fusion_reactor_detach(FusionReactor* reactor, Reaction* reaction)
{
    static DetachFunc real = NULL;
    if (real == NULL) {
        real = (DetachFunc)dlsym(RTLD_NEXT, "fusion_reactor_detach");
    }
    /* Long enough for the dispatch thread to deliver what is queued. */
    usleep(2000);
    return real(reactor, reaction);
}
