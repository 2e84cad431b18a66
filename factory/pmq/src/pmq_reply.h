// The replies a command sends to the station: data texts written as they
// are, and the one closing reply that ends every command:
//   "Error Message=<text or Non>\r\nAPI status=<status>\r\n"
#pragma once

#include <stddef.h>

enum pmq_status {
    PMQ_STATUS_OK = 0,
    PMQ_STATUS_ERROR = 1,
    PMQ_STATUS_TIMEOUT = 2,
    PMQ_STATUS_NOT_SUPPORT = 3,
};

constexpr size_t PMQ_RESPONSE_MAX = 256;

// "ok", "error", "timeout" or "not support" ("error" for any other value).
const char* pmq_status_text(int status);

// Builds the closing reply into out (size bytes, ended). A long error text is
// cut so that the whole reply fits. Returns the reply's length.
size_t pmq_format_response(char* out, size_t size, const char* error, int status);

// Writes a data text raw, in one write.
void send_result(const char* text);

// Writes the closing reply, in one write; error may be null ("Non").
void send_response(const char* error, int status);
