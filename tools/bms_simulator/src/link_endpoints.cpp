/*
 * Opens the descriptors the simulator talks over: a loopback listener, the clients accepted from
 * it, or a terminal device. Each function returns a descriptor that the caller then owns, or -1.
 * When a later step fails, the error text is built from errno before the descriptor is closed,
 * because close could overwrite errno. The listener must be open first, since accept_client works
 * on its descriptor.
 */
#include "link_endpoints.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace bms_simulator {

namespace {

std::string system_error(const std::string& what) { return what + ": " + std::strerror(errno); }

bool make_non_blocking(int fd) {
    int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

}  // namespace

int open_tcp_listener(int port, int& bound_port, std::string& error) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        error = system_error("socket");
        return -1;
    }
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        error = system_error("bind 127.0.0.1:" + std::to_string(port));
        close(fd);
        return -1;
    }
    if (listen(fd, 4) != 0 || !make_non_blocking(fd)) {
        error = system_error("listen");
        close(fd);
        return -1;
    }
    // With port 0 the kernel picks the port during bind, so the number has to be read back from
    // the socket; a fixed port reads back unchanged.
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    bound_port = ntohs(address.sin_port);
    return fd;
}

int accept_client(int listener, std::string& peer, std::string& error) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    int fd = accept(listener, reinterpret_cast<sockaddr*>(&address), &length);
    if (fd < 0) {
        // No waiting client or an interrupted call leaves `error` untouched, so a caller can tell
        // this -1 from a failure only if `error` was empty before the call.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) error = system_error("accept");
        return -1;
    }
    if (!make_non_blocking(fd)) {
        error = system_error("fcntl");
        close(fd);
        return -1;
    }
    int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    char text[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    peer = std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
    return fd;
}

int open_serial_device(const std::string& path, int baud, std::string& error) {
    // O_NOCTTY keeps the device from becoming the controlling terminal, and O_NONBLOCK also keeps
    // open from waiting for a carrier signal.
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = system_error("open " + path);
        return -1;
    }
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) {
        error = system_error(path + " is not a terminal device (tcgetattr)");
        close(fd);
        return -1;
    }
    // Raw bytes both ways: no echo, no line editing, no CR/LF translation.
    settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                               ICRNL | IXON | IXOFF | INPCK);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    // CSIZE is a mask over the size bits, so it is cleared above before CS8 goes in. CLOCAL
    // ignores the modem control lines and CREAD enables receiving.
    settings.c_cflag |= CS8 | CSTOPB | CREAD | CLOCAL;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    // Every rate other than 115200 becomes 9600, so the caller has to check the rate beforehand.
    const speed_t speed = baud == 115200 ? B115200 : B9600;
    if (cfsetispeed(&settings, speed) != 0 || cfsetospeed(&settings, speed) != 0 ||
        tcsetattr(fd, TCSANOW, &settings) != 0) {
        error = system_error("configure " + path);
        close(fd);
        return -1;
    }
    tcflush(fd, TCIOFLUSH);
    return fd;
}

}  // namespace bms_simulator
