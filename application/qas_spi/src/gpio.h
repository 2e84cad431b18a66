// The sysfs GPIO lines: each function opens one node write-only, writes once
// and closes it. Results are 0 or the system error number.
#pragma once

enum gpio_dir {
    GPIO_DIR_IN = 0,
    GPIO_DIR_OUT = 1,
    // Output, starting high, so the line never glitches low while it is set up.
    GPIO_DIR_OUT_HIGH = 2,
};

int gpio_export(unsigned gpio);
int gpio_unexport(unsigned gpio);
int gpio_dir(unsigned gpio, enum gpio_dir dir);
int gpio_dir_out_high(unsigned gpio);
int gpio_dir_out(unsigned gpio);
int gpio_dir_in(unsigned gpio);
int gpio_set_value(unsigned gpio, unsigned value);
