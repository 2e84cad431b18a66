// Plain header record of one frame on the MCU link.
#pragma once

#include <stdint.h>

typedef struct qas_spi_msg_t_tag {
    uint8_t len;
    uint8_t alive;
    uint16_t id;
    uint8_t type;
} qas_spi_msg_t;

// 1 when the alive bytes, ids, length bytes or type bytes of a and b differ,
// else 0. A missing record differs from a present one.
int spimsgcmp(const qas_spi_msg_t_tag* a, const qas_spi_msg_t_tag* b);
