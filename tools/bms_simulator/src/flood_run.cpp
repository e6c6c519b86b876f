/*
 * Spreads a fixed total of lines evenly over the run by comparing elapsed time with the count
 * produced, so a late caller catches up. Only next_frame advances that count, so it must be called
 * once for each line sent.
 */
#include "flood_run.h"

#include <algorithm>

namespace bms_simulator {

FloodRun::FloodRun(unsigned long rate, unsigned long seconds, Clock::time_point start)
    : rate_(rate),
      total_(static_cast<std::uint64_t>(rate) * seconds),
      start_(start),
      end_(start + std::chrono::seconds(seconds)) {}

std::uint64_t FloodRun::lines_due(Clock::time_point now) const {
    if (now >= end_) return total_ - produced_;
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - start_).count();
    const auto due = static_cast<std::uint64_t>(elapsed) * rate_ / 1000000U;
    // The inner minimum stops the unsigned subtraction wrapping when production is ahead: 3 due
    // and 5 produced gives 0.
    return std::min(due, total_) - std::min(std::min(due, total_), produced_);
}

FloodRun::Clock::time_point FloodRun::next_line_time() const {
    // At rate 3 the first line is due at 333334 us; 333333 would still count as 0 lines. The rate
    // must not be zero.
    const auto micros = ((produced_ + 1) * 1000000U + rate_ - 1) / rate_;  // rounded up
    return std::min(end_, start_ + std::chrono::microseconds(micros));
}

void FloodRun::refill(SimulatedBms& bms, double seconds) {
    for (const CanFrame& frame : bms.run_status_frames(seconds)) mix_.push_back(frame);
    if (bms.installed_bics() > 0) {
        if (next_bic_ > bms.installed_bics()) next_bic_ = 1;
        for (const CanFrame& frame : bms.cell_info_frames(next_bic_++, seconds)) mix_.push_back(frame);
    }
    // Added even with no BICs installed, so the queue is never empty after a refill.
    for (int i = 0; i < 2; ++i) mix_.push_back(bms.parameter_reply(next_parameter_++));
}

CanFrame FloodRun::next_frame(SimulatedBms& bms, double seconds) {
    if (mix_.empty()) refill(bms, seconds);
    CanFrame frame = mix_.front();
    mix_.pop_front();
    ++produced_;
    return frame;
}

}  // namespace bms_simulator
