// The touch controller's firmware update node. The driver takes the address
// of the image in the caller's memory and fetches the image from there; the
// node's first character read back afterwards is its result ('0' done).
#pragma once

#include <stddef.h>
#include <stdint.h>

enum {
    PMQ_TP_UPDATE_OPEN_FAILED = -1,
    PMQ_TP_UPDATE_WRITE_FAILED = -2,
};

struct pmq_tp_update_node_t {
    // Opens the node read-write and writes the 4 address bytes. 0, or one of
    // the failures above.
    int (*write_address)(const char* path, uint32_t address);
    // Reads up to n bytes back into buffer (n + 1 bytes, ended); the count,
    // or -1.
    int (*read_result)(const char* path, char* buffer, size_t n);
};

// The node's access as the programming command uses it.
const pmq_tp_update_node_t& pmq_tp_update_node();

// Puts another access in place (a test's, where the node cannot run the
// driver's steps); nullptr puts the real one back.
void pmq_set_tp_update_node(const pmq_tp_update_node_t* node);
