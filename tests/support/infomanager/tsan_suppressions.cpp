// Suppressions of the race and leak detectors for the info manager's tests.
//
// The info manager's vehicle-data image is plain bytes by design: the MCU
// link's decode thread writes a section while the UI thread and the timer
// threads read without a lock and accept a section that changes under them.
// This is the one race of the product the race detector is told to accept,
// named by the one function that writes the image and the climate-timer
// store.
//
// The rig opens DirectFB, whose own libraries are not built for the
// sanitizers: findings inside them, and what they keep for the life of the
// process, are not the key's.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:im_store_vehicle_section\n"
           "race:libdirect-1.7.so\n"
           "race:libfusion-1.7.so\n"
           "race:libdirectfb-1.7.so\n"
           "mutex:libdirect-1.7.so\n"
           "mutex:libfusion-1.7.so\n"
           "deadlock:libdirect-1.7.so\n"
           "deadlock:libfusion-1.7.so\n"
           "thread:libdirect-1.7.so\n";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdirect-1.7.so\n"
           "leak:libfusion-1.7.so\n"
           "leak:libdirectfb-1.7.so\n";
}
