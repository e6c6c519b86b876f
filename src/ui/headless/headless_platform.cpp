/*
 * Runs the program without real time or devices: the clock moves only in advance(), which picks
 * the earliest due timer or scheduled action, sets the clock to it and runs its handler. Timers
 * and actions draw from one order counter, so events due at the same moment run in the order they
 * were scheduled. A fake port or client is open exactly while the platform's slot for its kind
 * points to it; the deliver functions call the handler of whatever object is in the slot at that
 * moment. A handler may wait, which enters advance() again, so the state must be consistent before
 * each handler runs.
 */
#include "ui/headless/headless_platform.h"

#include <algorithm>

#include "ui/timer.h"

namespace ui {

// Keeps no open flag of its own: the platform's slot is the state, so one serial port at most is
// open at a time, whatever its name.
class FakeSerialPort : public SerialPort {
public:
    explicit FakeSerialPort(HeadlessPlatform& p) : p_(p) { p_.serial_objects_.insert(this); }
    ~FakeSerialPort() override {
        // Empties the slot if this port holds it, so later deliveries don't reach a destroyed
        // object.
        close();
        p_.serial_objects_.erase(this);
    }
    bool open(const std::string& name, const SerialSettings& settings) override {
        if (is_open()) return false;
        if (!p_.serial_ports_.count(name) || p_.open_serial_) return false;
        name_ = name;
        settings_ = settings;
        p_.open_serial_ = this;
        return true;
    }
    void close() override {
        if (p_.open_serial_ == this) p_.open_serial_ = nullptr;
    }
    bool is_open() const override { return p_.open_serial_ == this; }
    void write(const std::string& bytes) override {
        // Stamped with the virtual time; bytes written while closed are dropped without a record.
        if (is_open()) p_.sent.push_back({"serial", bytes, p_.now_});
    }
    std::string name_;
    SerialSettings settings_;

private:
    HeadlessPlatform& p_;
};

// The BMS link's client (blocking) or a background client; each kind has its own connection slot,
// so the two never see each other's traffic. Connects are instant in virtual time.
class FakeTcpClient : public TcpClient {
public:
    FakeTcpClient(HeadlessPlatform& p, bool background) : p_(p), background_(background) {
        p_.tcp_objects_.insert(this);
    }
    ~FakeTcpClient() override {
        close();
        p_.tcp_objects_.erase(this);
    }
    bool connect(const std::string& host, int port) override {
        // Gives up its own connection first, as the slot would otherwise count as taken. A failed
        // reconnect therefore leaves the client closed.
        if (is_open()) close();
        FakeTcpClient*& open = slot();
        if (!p_.tcp_servers_.count({host, port}) || open) return false;
        host_ = host;
        port_ = port;
        open = this;
        return true;
    }
    void close() override {
        if (slot() == this) slot() = nullptr;
    }
    bool is_open() const override { return slot() == this; }
    void send(const std::string& bytes) override {
        if (!is_open()) return;
        if (background_) p_.background_sent.push_back(bytes);
        else p_.sent.push_back({"tcp", bytes, p_.now_});
    }
    std::string description() const { return "tcp " + host_ + " " + std::to_string(port_); }

private:
    // Returns the pointer by reference so that connect and close can assign the platform's slot
    // through it.
    FakeTcpClient*& slot() const { return background_ ? p_.open_background_tcp_ : p_.open_tcp_; }
    HeadlessPlatform& p_;
    const bool background_;
    std::string host_;
    int port_ = 0;
};

HeadlessPlatform::HeadlessPlatform(std::string program_directory) : files_(std::move(program_directory)) {}

HeadlessPlatform::~HeadlessPlatform() = default;

void HeadlessPlatform::timer_changed(Timer& timer) {
    if (timer.period() <= 0) {
        timers_.erase(&timer);
        return;
    }
    // Setting a period restarts the countdown: a period of 200 set at 500 is due at 700, whatever
    // was due before.
    timers_[&timer] = TimerSlot{now_ + timer.period(), next_order_++};
}

void HeadlessPlatform::timer_removed(Timer& timer) { timers_.erase(&timer); }

void HeadlessPlatform::message_box(const std::string& text, const std::string& title) {
    message_boxes.push_back({text, title});
}

// The caller owns the port, which refers back to this platform even in its destructor, so the
// platform must outlive it.
std::unique_ptr<SerialPort> HeadlessPlatform::make_serial_port() { return std::make_unique<FakeSerialPort>(*this); }
std::unique_ptr<TcpClient> HeadlessPlatform::make_tcp_client() { return std::make_unique<FakeTcpClient>(*this, false); }
std::unique_ptr<TcpClient> HeadlessPlatform::make_background_tcp_client() {
    return std::make_unique<FakeTcpClient>(*this, true);
}

void HeadlessPlatform::deliver_tcp(const std::string& bytes) {
    if (open_tcp_ && open_tcp_->on_data) open_tcp_->on_data(bytes);
}

void HeadlessPlatform::deliver_background_tcp(const std::string& bytes) {
    if (open_background_tcp_ && open_background_tcp_->on_data) open_background_tcp_->on_data(bytes);
}

void HeadlessPlatform::deliver_serial(const std::string& bytes) {
    for (unsigned char b : bytes) {
        // The port may close while a byte is being handled; later bytes are then lost, as on a real port.
        if (!open_serial_ || !open_serial_->on_byte) return;
        open_serial_->on_byte(b);
    }
}

void HeadlessPlatform::close_tcp_by_peer() {
    FakeTcpClient* c = open_tcp_;
    if (!c) return;
    // Cleared before the handler runs, so on_closed sees a closed client and can connect again at
    // once.
    open_tcp_ = nullptr;
    if (c->on_closed) c->on_closed();
}

void HeadlessPlatform::deliver_later(std::int64_t delay_ms, bool tcp, std::string bytes) {
    // The link is looked up when the bytes fall due, not now; if none is open then, they are lost.
    act_later(delay_ms, [this, tcp, bytes = std::move(bytes)] {
        if (tcp) deliver_tcp(bytes);
        else deliver_serial(bytes);
    });
}

void HeadlessPlatform::act_later(std::int64_t delay_ms, std::function<void()> action) {
    // A negative delay counts as zero, and even then the action waits for advance() to run it.
    deliveries_.push_back({now_ + std::max<std::int64_t>(0, delay_ms), next_order_++, std::move(action)});
}

void HeadlessPlatform::advance(std::int64_t ms) {
    const std::int64_t target = now_ + std::max<std::int64_t>(0, ms);
    for (;;) {
        // The earliest event due by the target; ties go to what was scheduled first.
        Timer* timer = nullptr;
        // One past the target means nothing found yet: advance(100) from 0 starts at 101, and an
        // event at 100 still qualifies.
        std::int64_t due = target + 1;
        std::uint64_t order = 0;
        for (auto& [t, slot] : timers_)
            if (slot.due < due || (slot.due == due && slot.order < order)) {
                timer = t;
                due = slot.due;
                order = slot.order;
            }
        int delivery = -1;
        for (size_t i = 0; i < deliveries_.size(); ++i) {
            const auto& d = deliveries_[i];
            if (d.due < due || (d.due == due && d.order < order)) {
                timer = nullptr;
                delivery = static_cast<int>(i);
                due = d.due;
                order = d.order;
            }
        }
        if (due > target) break;
        now_ = std::max(now_, due);
        if (delivery >= 0) {
            Delivery d = std::move(deliveries_[delivery]);
            // Removed before it runs, because the action may schedule more or wait, and a nested
            // advance() would otherwise run it again.
            deliveries_.erase(deliveries_.begin() + delivery);
            if (d.action) d.action();
            continue;
        }
        // Next tick one period on; a period set inside the tick has already rescheduled the timer.
        auto& slot = timers_[timer];
        const std::uint64_t before = slot.order;
        // Moved on before the tick, so a wait inside the handler finds the next tick and not this
        // one again. Counting from the due time avoids drift.
        slot.due += timer->period();
        if (timer->on_tick) timer->on_tick();
        // Looked up afresh because the handler may have stopped the timer, which erases its slot;
        // an unchanged order number shows that its period was not set meanwhile.
        auto it = timers_.find(timer);
        if (it != timers_.end() && it->second.order == before && it->second.due <= now_)
            it->second.due = now_ + timer->period();
    }
    // Reaches the target even when nothing was due. A nested wait may have gone further: in
    // advance(100) from 0, an action at 90 that waits 50 leaves the clock at 140.
    now_ = std::max(now_, target);
}

std::string HeadlessPlatform::open_link_description() const {
    std::string parts;
    if (open_serial_) {
        const auto& s = open_serial_->settings_;
        parts = "serial " + open_serial_->name_ + " " + std::to_string(s.baud) + " " + std::to_string(s.data_bits) +
                std::string(1, s.parity) + std::to_string(s.stop_bits);
    }
    if (open_tcp_) {
        if (!parts.empty()) parts += "; ";
        parts += open_tcp_->description();
    }
    return parts.empty() ? "none" : parts;
}

std::string HeadlessPlatform::background_link_description() const {
    return open_background_tcp_ ? open_background_tcp_->description() : "none";
}

}  // namespace ui
