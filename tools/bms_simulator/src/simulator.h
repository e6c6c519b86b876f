// The simulator's event loop: one link at a time (a TCP client or the serial
// device), line framing, recording, answers and the flood, all on one thread
// driven by poll().
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "activity_log.h"
#include "far_end_session.h"
#include "flood_run.h"
#include "options.h"
#include "simulated_bms.h"

namespace bms_simulator {

class Simulator {
public:
    explicit Simulator(const Options& options);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Runs until --exit-after ends it; the process exit status.
    int run();

private:
    using Clock = std::chrono::steady_clock;
    struct QueuedLine {
        std::string text;
        bool flood;
    };

    bool open_endpoint();
    void try_open_serial(Clock::time_point now);
    void start_link(int fd, const std::string& description);
    void end_link(std::string_view why);
    void receive_bytes();
    void take_line(std::string_view raw);
    void record(std::string_view bytes);
    void queue_lines(const std::vector<std::string>& lines, bool flood);
    bool write_pending();
    void advance_flood(Clock::time_point now);
    void send_module_frames(Clock::time_point now);
    void report_flood();
    int poll_timeout_ms(Clock::time_point now) const;
    double seconds_since_start() const;

    Options options_;
    ActivityLog log_;
    SimulatedBms bms_;
    SessionSettings session_settings_;
    std::optional<FarEndSession> session_;
    Clock::time_point started_;
    std::optional<Clock::time_point> exit_time_;

    int listener_ = -1;
    int link_ = -1;
    Clock::time_point serial_retry_time_;
    int record_fd_ = -1;

    std::string input_;                // received bytes not yet ended by LF
    bool skipping_long_line_ = false;  // dropping the rest of an over-long line
    std::deque<QueuedLine> output_;
    std::size_t front_written_ = 0;  // bytes of output_.front() already written
    std::size_t queued_bytes_ = 0;
    std::size_t queued_flood_bytes_ = 0;

    Clock::time_point next_module_tick_{};  // when the modules' unrequested frames are next asked for

    std::optional<FloodRun> flood_;
    std::uint64_t flood_lines_written_ = 0;
};

}  // namespace bms_simulator
