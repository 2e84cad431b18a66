/*
 * Tests two header records for equality only; the result gives no ordering.
 */
#include "qas_spi_msg.h"

int spimsgcmp(const qas_spi_msg_t_tag* a, const qas_spi_msg_t_tag* b)
{
    if (a == nullptr || b == nullptr) {
        return a == b ? 0 : 1;
    }
    return (a->alive != b->alive || a->id != b->id || a->len != b->len || a->type != b->type) ? 1 : 0;
}
