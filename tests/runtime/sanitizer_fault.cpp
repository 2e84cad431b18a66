// A program with the fault its sanitizer build finds: two threads writing
// one plain variable (ThreadSanitizer), or a read of freed memory
// (AddressSanitizer). With "calm" as its argument it has none and ends 0.
#include <pthread.h>
#include <string.h>

#include <cstdio>

namespace {

int shared;

void* writeShared(void*)
{
    ++shared;
    return nullptr;
}

int fault()
{
#if defined(__SANITIZE_THREAD__)
    pthread_t other;
    pthread_create(&other, nullptr, writeShared, nullptr);
    writeShared(nullptr);
    pthread_join(other, nullptr);
    return 0;
#else
    int* freed = new int(7);
    delete freed;
    return *static_cast<volatile int*>(freed);
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && strcmp(argv[1], "calm") == 0) {
        return 0;
    }
    const int rc = fault();
    printf("%d\n", shared + rc);
    return 0;
}
