// The unit's identifiers under "/factory/": each one a plain file that a
// "get" command reads back and a "set" command replaces (never creates).
#include "pmq_file.h"
#include "pmq_handlers.h"
#include "pmq_reply.h"
#include "pmq_text.h"

#include <stdio.h>

namespace {

struct Identifier {
    const char* path;
    // Used as a printf format with the value as its one argument, so it needs exactly one %s.
    const char* dataFormat;
    // Passed to pmq_read_file as the limit; it must stay within kMaxRead, which sizes the buffer
    // in getIdentifier.
    size_t readSize;
    const char* getFailed;
    const char* setNoValue;
    const char* setFailed;
};

// Each value is an index into kIdentifiers, so both must keep the same order: a swapped pair would
// read and write the other's file.
enum IdentifierRow { kProductId, kProductId2, kCustomerSkuId, kDefaultTime };

constexpr Identifier kIdentifiers[] = {
    /* kProductId */
    {"/factory/ProductID", "ProductID=%s\r\n", 512, "pmq_productid_get failed",
     "pmq_productid_set: parameter is null", "pmq_productid_set failed"},
    /* kProductId2 */
    {"/factory/ProductID2", "ProductID2=%s\r\n", 512, "pmq_productid2_get failed",
     "pmq_productid2_set: parameter is null", "pmq_productid2_set failed"},
    /* kCustomerSkuId */
    {"/factory/CustomerSKUID", "CustomerSKUID=%s\r\n", 512, "pmq_customerskuid_get failed",
     "pmq_customerskuid_set: parameter is null", "pmq_customerskuid_set failed"},
    /* kDefaultTime */
    {"/factory/default_time", "Default_time=%s\r\n", 32, "pmq_default_time_failed",
     "pmq_default_time_set: parameter is null", "pmq_default_time_set failed"},
};

constexpr size_t kMaxRead = 512;

// Sends the value as one data line and then the closing OK; a failed read sends only the error
// reply, with no data line.
int getIdentifier(IdentifierRow row)
{
    const Identifier& id = kIdentifiers[row];
    char value[kMaxRead + 1];
    if (pmq_read_file(id.path, value, id.readSize) < 0) {
        send_response(id.getFailed, PMQ_STATUS_ERROR);
        return -1;
    }
    // The 64 extra bytes hold the format's fixed text; the longest, "CustomerSKUID=" with the line
    // end, takes 16, so a full 512-byte value is not cut.
    char text[kMaxRead + 64];
    snprintf(text, sizeof text, id.dataFormat, value);
    send_result(text);
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

int setIdentifier(IdentifierRow row, char* line)
{
    const Identifier& id = kIdentifiers[row];
    // Words count from 0, as the keypad test takes the "on" of "Keypad on" as word 1, so the value
    // is the third word. Without one the file is left alone.
    const char* value = pmq_nth_word(line, 2);
    if (value == nullptr) {
        send_response(id.setNoValue, PMQ_STATUS_ERROR);
        return -1;
    }
    if (pmq_write_file(id.path, value) < 0) {
        send_response(id.setFailed, PMQ_STATUS_ERROR);
        return -1;
    }
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

}  // namespace

int pmq_productid_get(char*, std::atomic<int>*)
{
    return getIdentifier(kProductId);
}

int pmq_productid_set(char* line, std::atomic<int>*)
{
    return setIdentifier(kProductId, line);
}

int pmq_productid2_get(char*, std::atomic<int>*)
{
    return getIdentifier(kProductId2);
}

int pmq_productid2_set(char* line, std::atomic<int>*)
{
    return setIdentifier(kProductId2, line);
}

int pmq_customerskuid_get(char*, std::atomic<int>*)
{
    return getIdentifier(kCustomerSkuId);
}

int pmq_customerskuid_set(char* line, std::atomic<int>*)
{
    return setIdentifier(kCustomerSkuId, line);
}

int pmq_default_time_get(char*, std::atomic<int>*)
{
    return getIdentifier(kDefaultTime);
}

int pmq_default_time_set(char* line, std::atomic<int>*)
{
    return setIdentifier(kDefaultTime, line);
}
