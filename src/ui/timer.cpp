/*
 * Stores a timer's period, with negative values as 0, and reports every setting, even an unchanged
 * one, to the platform.
 */
#include "ui/timer.h"

#include "ui/platform.h"

namespace ui {

Timer::Timer(Platform& platform, std::string name) : platform_(platform), name_(std::move(name)) {}

Timer::~Timer() { platform_.timer_removed(*this); }

void Timer::set_period(int ms) {
    period_ms_ = ms < 0 ? 0 : ms;
    platform_.timer_changed(*this);
}

}  // namespace ui
