// The board attributes the lifecycle's rules read, as the lifecycle tests
// lay them. Written out here rather than taken from device control, so a
// wrong path in the product fails the tests.
#pragma once

namespace lifecycletest {

constexpr const char* kStatus = "/sys/class/power_supply/bq27500-0/status";
constexpr const char* kCapacity = "/sys/class/power_supply/bq27500-0/capacity";
constexpr const char* kUsb = "/sys/class/power_supply/usb/online";
constexpr const char* kWireless = "/sys/class/power_supply/wireless/online";
constexpr const char* kHwid = "/sys/zol/hwid";

}  // namespace lifecycletest
