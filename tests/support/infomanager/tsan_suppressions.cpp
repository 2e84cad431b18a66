// The info manager's vehicle-data image is plain bytes by design: the MCU
// link's decode thread writes a section while the UI thread and the timer
// threads read without a lock and accept a section that changes under them.
// This is the one race of the product the race detector is told to accept,
// named by the one function that writes the image and the climate-timer
// store.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:im_store_vehicle_section\n";
}
