// gaugesim: the simulated fuel gauge of a board, serving $KEY_ROOT/dev/i2c-1
// until SIGTERM or SIGINT, with every transfer appended to a transcript.
//
//   gaugesim [-s sealed|unsealed|full] [-l LOW] [-h HIGH] [-v TYPE,FW,HW,DF]
//            [-r ADDR:FORCE:ERRNO[:SKIP]] [-w ADDR:REG:ERRNO] [-c REG] [-q]
//            [-t TRANSCRIPT]
// Numbers are hexadecimal except ERRNO and SKIP; FORCE is 1, 0 or "any".
// -q: IT enable leaves QEN clear. The transcript defaults to
// $KEY_ROOT/var/log/gauge-transfers.log.
#include "gauge_model.h"
#include "gauge_server.h"
#include "key_root.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <memory>

namespace {

// Pairs a spelling of the -s option with the model's access level. Inside this unnamed namespace
// the short name Security means this struct, so the model's enum has to be written as
// gaugesim::Security.
struct Security {
    const char* name;
    gaugesim::Security value;
};

constexpr Security kSecurities[] = {
    {"sealed", gaugesim::Security::Sealed},
    {"unsealed", gaugesim::Security::Unsealed},
    {"full", gaugesim::Security::FullAccess},
};

// The whole argument has to be one hexadecimal number no greater than max: "82" gives 130, while
// "8g" fails because strtoul stops at the g, and an empty string fails because end stays at s. A
// minus sign wraps to a huge value, so "-1" fails the range check. v is overwritten even when the
// result is false.
bool parseHex(const char* s, unsigned long max, unsigned long& v)
{
    char* end = nullptr;
    v = strtoul(s, &end, 16);
    return end != s && *end == '\0' && v <= max;
}

// "a:b:c[:d]" -> fields; returns the number of fields.
int splitFields(const char* arg, char fields[4][16])
{
    int n = 0;
    const char* p = arg;
    // "2a:any:5" fills three fields and returns 3 when no further colon is found. An empty field
    // between two colons counts as a field of length 0.
    while (n < 4) {
        const char* colon = strchr(p, ':');
        const size_t len = colon != nullptr ? static_cast<size_t>(colon - p) : strlen(p);
        // A field holds at most 15 characters, since the sixteenth byte is needed for the
        // terminator.
        if (len >= 16) {
            return -1;
        }
        memcpy(fields[n], p, len);
        fields[n][len] = '\0';
        ++n;
        if (colon == nullptr) {
            return n;
        }
        p = colon + 1;
    }
    // Reached when a colon follows the fourth field, so "1:2:3:4:5" is refused rather than cut
    // short.
    return -1;
}

int usage(const char* prog)
{
    fprintf(stderr,
            "usage: %s [-s sealed|unsealed|full] [-l LOW] [-h HIGH] [-v TYPE,FW,HW,DF]\n"
            "          [-r ADDR:FORCE:ERRNO[:SKIP]] [-w ADDR:REG:ERRNO] [-c REG] [-q] [-t FILE]\n",
            prog);
    return 2;
}

// Lets unique_ptr close the transcript on every return from main. unique_ptr calls its deleter for
// non-null pointers only, so a failed fopen never leads to fclose.
struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};

}  // namespace

int main(int argc, char** argv)
{
    // Checked before any path is resolved, so without a board nothing is opened or served.
    if (!keyroot::onBoard()) {
        fprintf(stderr, "gaugesim: KEY_ROOT is not set; the simulator serves a board only\n");
        return 2;
    }
    gaugesim::GaugeModel model;
    // Both bytes are collected here and handed to the model together after the loop, so -l and -h
    // may come in either order and a missing one keeps its default.
    unsigned long low = 0x82;
    unsigned long high = 0;
    std::string transcriptPath = keyroot::resolve("/var/log/gauge-transfers.log");
    int opt;
    while ((opt = getopt(argc, argv, "s:l:h:v:r:w:c:qt:")) != -1) {
        unsigned long a = 0;
        unsigned long b = 0;
        char f[4][16];
        switch (opt) {
        case 's': {
            bool known = false;
            for (const Security& s : kSecurities) {
                if (strcmp(optarg, s.name) == 0) {
                    model.setSecurity(s.value);
                    known = true;
                }
            }
            if (!known) {
                return usage(argv[0]);
            }
            break;
        }
        case 'l':
        case 'h':
            if (!parseHex(optarg, 0xFF, a)) {
                return usage(argv[0]);
            }
            (opt == 'l' ? low : high) = a;
            break;
        case 'v': {
            unsigned v[4];
            // All four numbers must convert; a shorter list such as "1,2,3" yields 3 and ends in
            // the usage text.
            if (sscanf(optarg, "%x,%x,%x,%x", &v[0], &v[1], &v[2], &v[3]) != 4) {
                return usage(argv[0]);
            }
            model.setVersions(static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]),
                              static_cast<uint16_t>(v[2]), static_cast<uint16_t>(v[3]));
            break;
        }
        case 'r': {
            const int n = splitFields(optarg, f);
            if ((n != 3 && n != 4) || !parseHex(f[0], 0x7F, a)) {
                return usage(argv[0]);
            }
            // The word "any" becomes the model's wildcard constant, other text goes through atoi.
            // A missing fourth field means a SKIP of 0.
            const int force = strcmp(f[1], "any") == 0 ? gaugesim::kAnyForce : atoi(f[1]);
            model.refuseSelect(static_cast<uint8_t>(a), force, atoi(f[2]), n == 4 ? atoi(f[3]) : 0);
            break;
        }
        case 'w':
            if (splitFields(optarg, f) != 3 || !parseHex(f[0], 0x7F, a) || !parseHex(f[1], 0xFF, b)) {
                return usage(argv[0]);
            }
            model.failWrite(static_cast<uint8_t>(a), static_cast<uint8_t>(b), atoi(f[2]));
            break;
        case 'c':
            if (!parseHex(optarg, 0xFF, a)) {
                return usage(argv[0]);
            }
            model.corruptRead(static_cast<uint8_t>(a));
            break;
        case 'q':
            model.setItEnableSetsQen(false);
            break;
        case 't':
            transcriptPath = optarg;
            break;
        default:
            return usage(argv[0]);
        }
    }
    model.setStatus(static_cast<uint8_t>(low), static_cast<uint8_t>(high));

    // Append mode keeps the transfers of earlier runs. The file is opened before the server exists
    // and, as locals are destroyed in reverse order, closed only after the server is gone, so the
    // callback's raw pointer outlives the serving.
    std::unique_ptr<FILE, FileCloser> transcript(fopen(transcriptPath.c_str(), "a"));
    if (!transcript) {
        perror(transcriptPath.c_str());
        return 1;
    }
    FILE* out = transcript.get();
    model.onTransfer([out](const gaugesim::Transfer& t) {
        fprintf(out, "%s\n", gaugesim::formatTransfer(t).c_str());
        // Flushed after each transfer, so a reader of the transcript sees a line at once and a
        // killed process loses none that were already logged.
        fflush(out);
    });

    // The serving thread inherits the blocked set, so the signals reach sigwait.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    gaugesim::GaugeServer server(model);
    const std::string node = keyroot::resolve("/dev/i2c-1");
    // A nonzero result is an error number, which strerror turns into text. The signals have to be
    // blocked before this call, as a new thread copies the mask of its creator.
    if (const int rc = server.start(node)) {
        fprintf(stderr, "gaugesim: cannot serve %s: %s\n", node.c_str(), strerror(rc));
        return 1;
    }
    printf("gaugesim ready on %s\n", node.c_str());
    // stdout is fully buffered when it is a pipe, so without the flush a program waiting for the
    // ready line would not see it.
    fflush(stdout);
    int sig = 0;
    // A signal that arrived since the blocking is still pending and is taken here at once. Because
    // it is consumed instead of running its default action, the process gets to stop the server
    // and close the transcript.
    sigwait(&stopSignals, &sig);
    server.stop();
    return 0;
}
