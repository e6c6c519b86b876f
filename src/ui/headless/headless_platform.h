#pragma once
// The test platform: a virtual clock (no sleeping), fake serial ports and TCP endpoints whose far end
// is the test, recorded message boxes (answered OK at once), beeps and diagnostics. Files are real,
// in a directory the test chooses.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ui/files.h"
#include "ui/platform.h"

namespace ui {

class HeadlessPlatform;

struct SentLine {
    std::string link;  // "serial" or "tcp"
    std::string bytes;
    std::int64_t at_ms = 0;  // the virtual clock when it left
};

struct MessageBoxRecord {
    std::string text;
    std::string title;
};

class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(std::string program_directory);
    ~HeadlessPlatform() override;

    // Far-end setup.
    void add_serial_port(const std::string& name) { serial_ports_.insert(name); }
    void add_tcp_server(const std::string& host, int port) { tcp_servers_.insert({host, port}); }

    // Far-end actions.
    void deliver_tcp(const std::string& bytes);
    void deliver_background_tcp(const std::string& bytes);  // a data event of the background client
    void deliver_serial(const std::string& bytes);
    void close_tcp_by_peer();
    void deliver_later(std::int64_t delay_ms, bool tcp, std::string bytes);
    // Any far-end or user action, delay_ms from now (also inside a nested wait), in time order with
    // the timers and deliveries.
    void act_later(std::int64_t delay_ms, std::function<void()> action);

    // Moves the virtual clock on by ms, running due timers and deliveries in time order. Callers keep
    // the clock and every due time at or below clock_limit_ms (7 days): the timers of a far longer
    // run would tick for hours, and its sums could reach the 64-bit limit.
    static constexpr std::int64_t clock_limit_ms = std::int64_t{7} * 24 * 3600 * 1000;
    void advance(std::int64_t ms);

    // What the program did.
    std::deque<SentLine> sent;                // on the serial port and the BMS link's TCP client
    std::deque<std::string> background_sent;  // on the background TCP client
    std::deque<MessageBoxRecord> message_boxes;
    std::vector<std::string> diagnostics;
    int beeps = 0;
    std::string open_link_description() const;        // "none", "serial COM3 115200 8N2", "tcp host 8000"
    std::string background_link_description() const;  // "none" or "tcp host 3050"
    bool quit_requested = false;

    // Platform.
    void window_opened(Window&) override {}
    void window_closing(Window&) override {}
    void timer_changed(Timer& timer) override;
    void timer_removed(Timer& timer) override;
    std::int64_t now_ms() const override { return now_; }
    void message_box(const std::string& text, const std::string& title) override;
    void beep() override { ++beeps; }
    std::unique_ptr<SerialPort> make_serial_port() override;
    std::unique_ptr<TcpClient> make_tcp_client() override;
    std::unique_ptr<TcpClient> make_background_tcp_client() override;
    std::optional<std::string> read_file(const std::string& name) override { return files_.read(name); }
    bool write_file(const std::string& name, const std::string& bytes, bool owner_only) override {
        return files_.write(name, bytes, owner_only);
    }
    std::string program_directory() const override { return files_.directory(); }
    void wait_dispatching(int ms) override { advance(ms); }
    void quit() override { quit_requested = true; }
    void diagnostic(const std::string& text) override { diagnostics.push_back(text); }

private:
    friend class FakeSerialPort;
    friend class FakeTcpClient;
    struct TimerSlot {
        std::int64_t due;
        std::uint64_t order;  // when the period was last set
    };
    struct Delivery {
        std::int64_t due;
        std::uint64_t order;
        std::function<void()> action;
    };
    DirectoryFiles files_;
    std::int64_t now_ = 0;
    std::uint64_t next_order_ = 0;
    std::map<Timer*, TimerSlot> timers_;
    std::vector<Delivery> deliveries_;
    std::set<std::string> serial_ports_;
    std::set<std::pair<std::string, int>> tcp_servers_;
    class FakeSerialPort* open_serial_ = nullptr;
    class FakeTcpClient* open_tcp_ = nullptr;
    class FakeTcpClient* open_background_tcp_ = nullptr;
    std::set<FakeSerialPort*> serial_objects_;
    std::set<FakeTcpClient*> tcp_objects_;
};

}  // namespace ui
