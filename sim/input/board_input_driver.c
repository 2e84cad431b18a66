/* The board's input driver for DirectFB: reads the FIFO of native input
 * events at $KEY_ROOT/dev/input/event1 (what the kernel's event node of the
 * touch panel and the two keys delivers on the device) and hands absolute
 * motion, the touch as the left button, and key codes to DirectFB's input
 * core, so windows get their events from DirectFB's own window manager. */
#include <directfb.h>

#include <core/input.h>
#include <core/input_driver.h>

#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* The macro refers to the static driver_* functions defined below by name, so their names and
   signatures have to stay as DirectFB declares them. */
DFB_INPUT_DRIVER(board_input)

enum { kScreenWidth = 240, kScreenHeight = 320 };
/* Key codes of the device: the on/off key, the back key, and the key that
 * asks DirectFB for a screenshot. */
enum { kOnOffKey = 116, kBackKey = 104, kPrintKey = 210 };

/* State of one opened device, allocated in driver_open_device and freed in driver_close_device.
   Once the thread runs, it alone touches the axis fields, so they need no lock. */
typedef struct {
    CoreInputDevice* device;
    pthread_t thread;
    int fd;
    /* A pipe that ends the reader thread: the thread polls quit[0], and driver_close_device writes
       one byte to quit[1]. */
    int quit[2];
    /* Axis values waiting for the end of their report. */
    int x, y;
    /* Set when an axis value arrived since the last flush; an axis without its flag is not sent. */
    int haveX, haveY;
} BoardInput;

static int fifoPath(char* buf, size_t size)
{
    const char* root = getenv("KEY_ROOT");
    /* Only on a board: the device has its own driver for the real node. */
    if (root == NULL || root[0] == '\0') {
        return -1;
    }
    const int n = snprintf(buf, size, "%s/dev/input/event1", root);
    /* snprintf returns the length it needed, so a result of size or more means the path was cut
       off and is refused. */
    return n > 0 && (size_t)n < size ? 0 : -1;
}

/* Offers the driver only where the node exists and is a FIFO; a regular file or device node of
   that name is turned down. */
static int driver_get_available(void)
{
    char path[4096];
    struct stat st;
    if (fifoPath(path, sizeof(path)) != 0 || stat(path, &st) != 0) {
        return 0;
    }
    return S_ISFIFO(st.st_mode) ? 1 : 0;
}

static void driver_get_info(InputDriverInfo* info)
{
    snprintf(info->name, DFB_INPUT_DRIVER_INFO_NAME_LENGTH, "Board touch panel and keys");
    snprintf(info->vendor, DFB_INPUT_DRIVER_INFO_VENDOR_LENGTH, "vehicle key");
    info->version.major = 1;
    info->version.minor = 0;
}

static void dispatch(BoardInput* in, DFBInputEvent* evt)
{
    dfb_input_dispatch(in->device, evt);
}

/* Sends one absolute position with its range, so the core can scale it. max is the last valid
   coordinate, 239 for X and 319 for Y. DIEF_FOLLOW announces that another event belonging to this
   one comes right after. */
static void axis(BoardInput* in, DFBInputDeviceAxisIdentifier which, int value, int max, int follow)
{
    DFBInputEvent evt;
    memset(&evt, 0, sizeof(evt));
    evt.type = DIET_AXISMOTION;
    evt.flags = DIEF_AXISABS | DIEF_MIN | DIEF_MAX | (follow ? DIEF_FOLLOW : 0);
    evt.axis = which;
    evt.axisabs = value;
    evt.min = 0;
    evt.max = max;
    dispatch(in, &evt);
}

/* Sends the pending axes and clears their flags. With both pending, X goes out marked as followed
   and Y completes the pair; with X alone, X carries no such mark unless the caller asks for it. */
static void flushMotion(BoardInput* in, int follow)
{
    if (in->haveX) {
        axis(in, DIAI_X, in->x, kScreenWidth - 1, in->haveY || follow);
    }
    if (in->haveY) {
        axis(in, DIAI_Y, in->y, kScreenHeight - 1, follow);
    }
    in->haveX = in->haveY = 0;
}

static void handle(BoardInput* in, const struct input_event* ev)
{
    DFBInputEvent evt;
    memset(&evt, 0, sizeof(evt));
    switch (ev->type) {
    case EV_ABS:
        /* Positions are only stored here. They go out at the end of the report or just before a
           touch, so a diagonal move arrives as one pair. */
        if (ev->code == ABS_X) {
            in->x = ev->value;
            in->haveX = 1;
        } else if (ev->code == ABS_Y) {
            in->y = ev->value;
            in->haveY = 1;
        }
        break;
    case EV_KEY:
        if (ev->code == BTN_TOUCH || ev->code == BTN_LEFT) {
            /* The pointer reaches the touched point before the press. */
            flushMotion(in, 0);
            evt.type = ev->value ? DIET_BUTTONPRESS : DIET_BUTTONRELEASE;
            evt.flags = DIEF_NONE;
            evt.button = DIBI_LEFT;
            dispatch(in, &evt);
        } else if (ev->value == 0 || ev->value == 1) {
            evt.type = ev->value ? DIET_KEYPRESS : DIET_KEYRELEASE;
            evt.flags = DIEF_KEYCODE;
            evt.key_code = ev->code;
            dispatch(in, &evt);
        }
        break;
    case EV_SYN:
        /* If a touch in the same report has already flushed the position, the flags are clear and
           nothing is sent twice. */
        if (ev->code == SYN_REPORT) {
            flushMotion(in, 0);
        }
        break;
    default:
        break;
    }
}

/* Waits for input or the quit byte and cuts the byte stream into records. A read may end inside a
   record: with records of 24 bytes, 60 bytes give two events, and the remaining 12 move to the
   front of the buffer to be completed by the next read. */
static void* readerThread(void* arg)
{
    BoardInput* in = arg;
    unsigned char buf[64 * sizeof(struct input_event)];
    size_t have = 0;
    for (;;) {
        struct pollfd fds[2] = {{in->fd, POLLIN, 0}, {in->quit[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        /* Looked at before the FIFO, so closing does not wait for queued events to be handled. */
        if (fds[1].revents) {
            break;
        }
        if (!(fds[0].revents & POLLIN)) {
            continue;
        }
        /* Less than one record is ever left over from the previous round, so there is always room
           and the requested size is never 0. */
        const ssize_t n = read(in->fd, buf + have, sizeof(buf) - have);
        if (n <= 0) {
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
                continue;
            }
            break;
        }
        have += (size_t)n;
        size_t used = 0;
        while (have - used >= sizeof(struct input_event)) {
            struct input_event ev;
            /* Copied out because the byte buffer has no guaranteed alignment for the struct. */
            memcpy(&ev, buf + used, sizeof(ev));
            handle(in, &ev);
            used += sizeof(ev);
        }
        memmove(buf, buf + used, have - used);
        have -= used;
    }
    return NULL;
}

/* Builds the state, fills in the device description and starts the reader last, so the thread
   finds its descriptors ready. Each failure releases what was acquired up to then and leaves
   driver_data unset. */
static DFBResult driver_open_device(CoreInputDevice* device, unsigned int number, InputDeviceInfo* info,
                                    void** driver_data)
{
    char path[4096];
    BoardInput* in;
    (void)number;
    if (fifoPath(path, sizeof(path)) != 0) {
        return DFB_INIT;
    }
    in = calloc(1, sizeof(*in));
    if (in == NULL) {
        return DFB_NOSYSTEMMEMORY;
    }
    in->device = device;
    /* Read-write keeps the FIFO open across writers coming and going. */
    in->fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    /* The pipe is not created when the open failed, so only the FIFO's descriptor may need closing
       here. */
    if (in->fd < 0 || pipe(in->quit) != 0) {
        if (in->fd >= 0) {
            close(in->fd);
        }
        free(in);
        return DFB_INIT;
    }
    snprintf(info->desc.name, DFB_INPUT_DEVICE_DESC_NAME_LENGTH, "Touch panel and keys");
    snprintf(info->desc.vendor, DFB_INPUT_DEVICE_DESC_VENDOR_LENGTH, "Board");
    info->prefered_id = DIDID_MOUSE;
    info->desc.type = DIDTF_MOUSE | DIDTF_KEYBOARD;
    info->desc.caps = DICAPS_AXES | DICAPS_BUTTONS | DICAPS_KEYS;
    info->desc.max_axis = DIAI_Y;
    info->desc.max_button = DIBI_LEFT;
    /* The range runs from the lowest code, 104, to the highest, 210, with the on/off key's 116
       inside. Codes in between that are not keys of the board are refused by
       driver_get_keymap_entry. A new key outside the range needs these limits moved too. */
    info->desc.min_keycode = kBackKey;
    info->desc.max_keycode = kPrintKey;
    if (pthread_create(&in->thread, NULL, readerThread, in) != 0) {
        close(in->fd);
        close(in->quit[0]);
        close(in->quit[1]);
        free(in);
        return DFB_INIT;
    }
    *driver_data = in;
    return DFB_OK;
}

static DFBResult driver_get_keymap_entry(CoreInputDevice* device, void* driver_data,
                                         DFBInputDeviceKeymapEntry* entry)
{
    DFBInputDeviceKeySymbol symbol;
    (void)device;
    (void)driver_data;
    switch (entry->code) {
    case kOnOffKey:
        symbol = DIKS_POWER;
        break;
    case kBackKey:
        symbol = DIKS_BACK;
        break;
    case kPrintKey:
        /* DirectFB's window manager writes a screenshot on this one. */
        symbol = DIKS_PRINT;
        break;
    default:
        return DFB_UNSUPPORTED;
    }
    entry->identifier = DIKI_UNKNOWN;
    entry->locks = 0;
    /* All four levels carry the same symbol, so a shift or alt state cannot change what a key
       means. */
    entry->symbols[DIKSI_BASE] = symbol;
    entry->symbols[DIKSI_BASE_SHIFT] = symbol;
    entry->symbols[DIKSI_ALT] = symbol;
    entry->symbols[DIKSI_ALT_SHIFT] = symbol;
    return DFB_OK;
}

/* Stops the reader before anything it uses goes away: the thread must be joined before the
   descriptors are closed and the state is freed. */
static void driver_close_device(void* driver_data)
{
    BoardInput* in = driver_data;
    const char quit = 'q';
    if (write(in->quit[1], &quit, 1) != 1) {
        /* If the byte cannot be written, cancelling still ends the thread, as poll and read are
           cancellation points; otherwise the join would wait forever. */
        pthread_cancel(in->thread);
    }
    pthread_join(in->thread, NULL);
    close(in->fd);
    close(in->quit[0]);
    close(in->quit[1]);
    free(in);
}
