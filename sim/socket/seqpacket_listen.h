// A listening SOCK_SEQPACKET socket that appears at its path only once it
// accepts connections, so a client that sees the node never meets a refusal.
#pragma once

#include <string>

namespace simsocket {

// Replaces whatever is at path. 0 with the non-blocking listening socket in
// fd, or an errno.
int listenSeqpacket(const std::string& path, int backlog, int& fd);

}  // namespace simsocket
