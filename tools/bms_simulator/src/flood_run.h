// A timed burst of frames for throughput tests: RATE lines per second for S
// seconds, cycling through run-status, cell-info and parameter frames.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

#include "simulated_bms.h"

namespace bms_simulator {

class FloodRun {
public:
    using Clock = std::chrono::steady_clock;

    FloodRun(unsigned long rate, unsigned long seconds, Clock::time_point start);

    // Lines whose time has come by `now` and that were not produced yet.
    std::uint64_t lines_due(Clock::time_point now) const;
    Clock::time_point next_line_time() const;
    Clock::time_point end_time() const { return end_; }

    // The next frame of the mix; its sequence number is `produced()` after the call.
    CanFrame next_frame(SimulatedBms& bms, double seconds);
    std::uint64_t produced() const { return produced_; }

private:
    void refill(SimulatedBms& bms, double seconds);

    unsigned long rate_;
    std::uint64_t total_;
    Clock::time_point start_;
    Clock::time_point end_;
    std::uint64_t produced_ = 0;
    std::deque<CanFrame> mix_;
    int next_bic_ = 1;
    std::size_t next_parameter_ = 0;
};

}  // namespace bms_simulator
