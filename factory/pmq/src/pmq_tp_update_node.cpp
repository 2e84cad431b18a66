/*
 * Gives access to the touch firmware update node through a replaceable pair of functions. An
 * atomic pointer selects the pair; it starts at the real one and is never null, so the getter
 * dereferences it unchecked.
 */
#include "pmq_tp_update_node.h"

#include "key_root.h"
#include "pmq_file.h"
#include "unique_fd.h"

#include <atomic>
#include <fcntl.h>
#include <unistd.h>

namespace {

int writeAddress(const char* path, uint32_t address)
{
    const std::string resolved = keyroot::resolve(path);
    UniqueFd node(open(resolved.c_str(), O_RDWR | O_CLOEXEC));
    if (!node.valid()) {
        return PMQ_TP_UPDATE_OPEN_FAILED;
    }
    // The driver reads the address as the target's own 32-bit word.
    return write(node.get(), &address, sizeof address) == sizeof address ? 0 : PMQ_TP_UPDATE_WRITE_FAILED;
}

constexpr pmq_tp_update_node_t kRealNode = {writeAddress, pmq_read_file};

std::atomic<const pmq_tp_update_node_t*> g_node{&kRealNode};

}  // namespace

const pmq_tp_update_node_t& pmq_tp_update_node()
{
    return *g_node.load();
}

void pmq_set_tp_update_node(const pmq_tp_update_node_t* node)
{
    // Only the pointer is kept: the caller's table must live as long as it is in place.
    g_node.store(node != nullptr ? node : &kRealNode);
}
