/*
 * Releases an input grab only on a character device; other nodes succeed untouched, and a failed
 * fstat gives -1.
 */
#include "input_grab.h"

#include <sys/ioctl.h>
#include <sys/stat.h>

namespace devctrl {

int releaseInputGrab(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0) {
        return -1;
    }
    if (!S_ISCHR(st.st_mode)) {
        return 0;
    }
    return ioctl(fd, kInputGrabRequest, 0);
}

}  // namespace devctrl
