/*
 * Lets another process drive the MCU simulator through text packets on a Unix socket, and holds
 * the client side of that exchange too. start opens a wake-up eventfd and the listening socket and
 * then launches run, which polls both together with the connected clients and passes ready ones to
 * serveClient. handle answers log, lines and clear itself and gives any other request to the
 * script parser. The client list belongs to the serving thread until stop has joined it, which is
 * why it needs no lock. On the client side, controlFrameLog repeats controlRequest until it has
 * the whole log.
 */
#include "mcu_control.h"

#include "mcu_script.h"
#include "seqpacket_listen.h"

#include <errno.h>
#include <poll.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <sstream>

namespace mcusim {

namespace {

constexpr size_t kMaxRequest = 4096;
// A reply stays well inside what one packet of the socket can carry.
constexpr size_t kMaxReply = 48 * 1024;
// Larger than kMaxReply, so that a full log reply fits in one recv: a packet socket discards
// whatever part of a packet the buffer cannot take.
constexpr size_t kReplyBuffer = 64 * 1024;

int socketAddress(const std::string& path, struct sockaddr_un& addr)
{
    memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // The path needs room for its terminating NUL: with the 108 bytes of sun_path on Linux, 107
    // characters are the longest that pass.
    if (path.size() >= sizeof addr.sun_path) {
        return ENAMETOOLONG;
    }
    memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return 0;
}

std::string logReply(const std::vector<KeyFrame>& frames, size_t first)
{
    // The count is that of all frames, not of the lines that follow, so the client can tell
    // whether it has to ask again. A first index past the end gives this line alone.
    std::string reply = "ok " + std::to_string(frames.size()) + "\n";
    for (size_t i = first; i < frames.size(); ++i) {
        const std::string line =
            std::to_string(i) + " " + std::to_string(frames[i].atNs) + " " + toHex(frames[i].bytes) + "\n";
        // Stops before a line that would not fit, so that no line is ever sent in part and the
        // client can go on from the next index.
        if (reply.size() + line.size() > kMaxReply) {
            break;
        }
        reply += line;
    }
    return reply;
}

bool parseHexBytes(std::istringstream& in, std::vector<uint8_t>& bytes)
{
    std::string word;
    while (in >> word) {
        char* end = nullptr;
        const unsigned long v = strtoul(word.c_str(), &end, 16);
        // At most two digits, with no prefix. "-1" also has two characters, but strtoul wraps it
        // to a huge value, which the 0xFF limit refuses.
        if (word.size() > 2 || end == nullptr || *end != '\0' || v > 0xFF) {
            return false;
        }
        bytes.push_back(static_cast<uint8_t>(v));
    }
    return true;
}

}  // namespace

// Only a reference to the simulator is kept, so it must outlive the server. Nothing is opened
// before start.
ControlServer::ControlServer(McuSimulator& mcu, const std::string& socketPath) : _mcu(mcu), _path(socketPath) {}

ControlServer::~ControlServer()
{
    stop();
}

int ControlServer::start()
{
    // An open listening descriptor is the sign that the server runs; a second start then changes
    // nothing.
    if (_listenFd >= 0) {
        return 0;
    }
    _wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (_wakeFd < 0) {
        return errno;
    }
    if (const int rc = simsocket::listenSeqpacket(_path, 8, _listenFd)) {
        close(_wakeFd);
        _wakeFd = -1;
        return rc;
    }
    // Comes last because run uses both descriptors at once.
    _thread = std::thread(&ControlServer::run, this);
    return 0;
}

void ControlServer::stop()
{
    // Makes a repeated stop harmless, such as the destructor's after an explicit one.
    if (_listenFd < 0) {
        return;
    }
    const uint64_t one = 1;
    const ssize_t n = write(_wakeFd, &one, sizeof one);
    (void)n;
    // The join must precede the closing below, as the thread still uses the descriptors and
    // _clients. It waits for a request in progress, a long "wait" included, and must not be called
    // from the observer, which runs on that very thread.
    _thread.join();
    for (const int fd : _clients) {
        close(fd);
    }
    _clients.clear();
    close(_listenFd);
    _listenFd = -1;
    close(_wakeFd);
    _wakeFd = -1;
    unlink(_path.c_str());
}

std::string ControlServer::handle(const std::string& request)
{
    std::istringstream in(request);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) {
        words.push_back(w);
    }
    // These three are answered here because the script parser does not know them. With a surplus
    // word, "clear x" falls through to it and comes back as "error unknown command clear".
    if (!words.empty() && words[0] == "log") {
        unsigned long first = 0;
        if (words.size() > 2 || (words.size() == 2 && !(std::istringstream(words[1]) >> first))) {
            return "error usage: log [<first>]";
        }
        return logReply(_mcu.framesReceived(), first);
    }
    if (words.size() == 1 && words[0] == "lines") {
        return "ok " + std::to_string(_mcu.lineLowCount());
    }
    if (words.size() == 1 && words[0] == "clear") {
        _mcu.clearFramesReceived();
        return "ok";
    }
    std::vector<std::string> errors;
    const std::vector<ScriptLine> lines = parseScript(request, errors);
    if (!errors.empty()) {
        // "<line>: <text>"; a request has one line only.
        const size_t colon = errors[0].find(": ");
        // Cuts off the line number: "1: unknown command foo" becomes "error unknown command foo".
        return "error " + (colon == std::string::npos ? errors[0] : errors[0].substr(colon + 2));
    }
    // An empty request or a mere comment yields no line, and a packet with two commands yields
    // two; both are refused before anything runs.
    if (lines.size() != 1) {
        return "error one command a request";
    }
    const int rc = runScriptLine(_mcu, lines[0]);
    return rc == 0 ? "ok" : std::string("error ") + strerror(rc);
}

void ControlServer::serveClient(int fd)
{
    char buf[kMaxRequest];
    // MSG_DONTWAIT keeps one client from blocking the thread that serves them all. A result of 0,
    // the peer having closed, goes on to the close below.
    const ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
    }
    if (n > 0) {
        const std::string request(buf, static_cast<size_t>(n));
        const std::string reply = handle(request);
        if (_observer) {
            _observer(request, reply);
        }
        // With MSG_NOSIGNAL a vanished client makes send fail instead of raising SIGPIPE, and the
        // connection is then dropped.
        if (send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) >= 0) {
            return;
        }
    }
    close(fd);
    for (auto it = _clients.begin(); it != _clients.end(); ++it) {
        if (*it == fd) {
            _clients.erase(it);
            break;
        }
    }
}

void ControlServer::run()
{
    for (;;) {
        // Built anew each round because clients come and go: entry 0 is the wake-up, 1 the
        // listener, and clients start at 2.
        std::vector<struct pollfd> fds;
        fds.push_back({_wakeFd, POLLIN, 0});
        fds.push_back({_listenFd, POLLIN, 0});
        for (const int fd : _clients) {
            fds.push_back({fd, POLLIN, 0});
        }
        // After EINTR the revents still hold their initial 0, so the round passes without serving
        // anything.
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
            return;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            return;
        }
        if ((fds[1].revents & POLLIN) != 0) {
            const int fd = accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                _clients.push_back(fd);
            }
        }
        // Walks the snapshot and not _clients, from which serveClient may erase. Any event counts,
        // so that a hang-up is noticed and closed as well.
        for (size_t i = 2; i < fds.size(); ++i) {
            if (fds[i].revents != 0) {
                serveClient(fds[i].fd);
            }
        }
    }
}

int controlRequest(const std::string& socketPath, const std::string& request, std::string& reply)
{
    struct sockaddr_un addr;
    if (const int rc = socketAddress(socketPath, addr)) {
        return rc;
    }
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return errno;
    }
    int rc = 0;
    std::vector<char> buf(kReplyBuffer);
    if (connect(fd, reinterpret_cast<const struct sockaddr*>(&addr), sizeof addr) != 0 ||
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) < 0) {
        rc = errno;
    } else {
        ssize_t n;
        // There is no time limit here: the reply to a "wait" arrives only when the wait is over.
        do {
            n = recv(fd, buf.data(), buf.size(), 0);
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            rc = errno;
        } else if (n == 0) {
            rc = ECONNRESET;
        } else {
            reply.assign(buf.data(), static_cast<size_t>(n));
        }
    }
    close(fd);
    return rc;
}

int controlFrameLog(const std::string& socketPath, std::vector<KeyFrame>& frames)
{
    frames.clear();
    for (;;) {
        std::string reply;
        // The number of frames held is the index of the next one: after a reply with frames 0 to
        // 1199, the next request is "log 1200".
        if (const int rc = controlRequest(socketPath, "log " + std::to_string(frames.size()), reply)) {
            return rc;
        }
        std::istringstream in(reply);
        std::string head;
        std::getline(in, head);
        std::istringstream headWords(head);
        std::string ok;
        size_t count = 0;
        if (!(headWords >> ok >> count) || ok != "ok") {
            return EPROTO;
        }
        const size_t before = frames.size();
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            size_t index = 0;
            long long atNs = 0;
            KeyFrame f{{}, 0};
            // The index must continue the list exactly, so a gap or a repeated frame is reported
            // instead of being stored.
            if (!(words >> index >> atNs) || index != frames.size() || !parseHexBytes(words, f.bytes)) {
                return EPROTO;
            }
            f.atNs = atNs;
            frames.push_back(f);
        }
        if (frames.size() >= count) {
            return 0;
        }
        // A reply that brought no frame although some are outstanding would otherwise be asked for
        // forever.
        if (frames.size() == before) {
            return EPROTO;
        }
    }
}

}  // namespace mcusim
