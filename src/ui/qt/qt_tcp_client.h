#pragma once
// A TCP client on QTcpSocket. The blocking kind (the BMS link) waits for the connect's answer, as it
// did on Windows, for at most connect_timeout_ms; the background kind (the update check) only starts
// the connect, so a host that never answers cannot freeze the window. Data and the peer's close
// arrive as events on the UI thread, in the order they came: what the socket holds, in slices of at
// most delivery_slice bytes, each a separate event, so a peer sending faster than the program reads
// is held back by TCP itself (the socket buffers at most read_buffer_limit bytes) while timers, the
// user's input and the program's answers still take their turns.
#include <memory>
#include <string>

#include "ui/platform.h"

class QTcpSocket;

namespace ui {

class QtTcpClient : public TcpClient {
public:
    // Long enough for a server across the internet, short enough that a wrong address does not
    // leave the window frozen for long.
    static constexpr int connect_timeout_ms = 3000;
    static constexpr long long delivery_slice = 64 * 1024;
    static constexpr long long read_buffer_limit = 256 * 1024;

    enum class Connect { blocking, background };
    explicit QtTcpClient(Connect kind = Connect::blocking) : kind_(kind) {}
    ~QtTcpClient() override;

    bool connect(const std::string& host, int port) override;
    void close() override;  // never reported as on_closed
    bool is_open() const override;
    void send(const std::string& bytes) override;

private:
    void watch(QTcpSocket* socket);
    void deliver_received();
    void peer_closed();
    void connect_failed();

    const Connect kind_;
    QTcpSocket* socket_ = nullptr;  // one per connection (or connect in progress); given up with deleteLater
    // Lets a delivery notice that a handler closed, reconnected or destroyed the client under it.
    std::shared_ptr<int> connection_;
    bool more_pending_ = false;  // a delivery of what is left is queued behind the other events
};

}  // namespace ui
