// Full picture paths from file names made at run time.
#include "picture_path.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

int picturePathf(char* out, size_t size, const char* format, ...)
{
    if (out == nullptr || size == 0) {
        return -1;
    }
    constexpr size_t folderLength = sizeof kPictureFolder - 1;
    out[0] = '\0';
    // Without this check the unsigned subtraction below could wrap.
    if (size <= folderLength) {
        return -1;
    }
    va_list arguments;
    va_start(arguments, format);
    const int length = vsnprintf(out + folderLength, size - folderLength, format, arguments);
    va_end(arguments);
    // vsnprintf returns the length it needed, so a value reaching the room left means the name was
    // cut.
    if (length <= 0 || static_cast<size_t>(length) >= size - folderLength) {
        out[0] = '\0';
        return -1;
    }
    char* name = out + folderLength;
    const size_t slashes = strspn(name, "/");
    if (name[slashes] == '\0') {
        out[0] = '\0';
        return -1;
    }
    // The regions overlap, hence memmove; the extra byte carries the terminator. "/a.png" has
    // length 6 and one slash, so 6 bytes move.
    memmove(name, name + slashes, static_cast<size_t>(length) - slashes + 1);
    memcpy(out, kPictureFolder, folderLength);
    return 0;
}
