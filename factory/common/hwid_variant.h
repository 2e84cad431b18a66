// The key's hardware variant, read from the board's identification attribute.
#pragma once

enum {
    HWID_VARIANT_UNKNOWN = 0,
    HWID_VARIANT_614 = 614,
    HWID_VARIANT_618 = 618,
};

// 614 when "/sys/zol/hwid" names the first variant ("w614..."), 618 for any
// other text, 0 when the attribute cannot be read. Prints what it read.
int get_hwid_variant(void);
