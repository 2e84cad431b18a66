/*
 * Replaces a file's whole content with a text, at the path keyroot::resolve gives.
 */
#include "pmq_create_file.h"

#include "key_root.h"
#include "unique_fd.h"

#include <fcntl.h>
#include <string.h>
#include <string>
#include <unistd.h>

int pmq_create_file(const char* path, const char* text)
{
    if (path == nullptr || text == nullptr) {
        return -1;
    }
    const std::string resolved = keyroot::resolve(path);
    UniqueFd fd(open(resolved.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.valid()) {
        return -1;
    }
    const size_t len = strlen(text);
    const ssize_t n = len > 0 ? write(fd.get(), text, len) : 0;
    // An empty text skips the write and returns 0; a short write returns -1 but leaves its bytes
    // in the file.
    return n == static_cast<ssize_t>(len) ? static_cast<int>(n) : -1;
}
