#pragma once
// A periodic timer. Period 0 stops it; setting a period (also inside its own tick) restarts it, so
// the next tick falls one new period after the moment it was set.
#include <cstdint>
#include <functional>
#include <string>

#include "ui/event.h"

namespace ui {

class Platform;

class Timer {
public:
    Timer(Platform& platform, std::string name);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    const std::string& name() const { return name_; }
    int period() const { return period_ms_; }
    void set_period(int ms);
    Event on_tick;

    // Platform bookkeeping.
    void* platform_data = nullptr;

private:
    Platform& platform_;
    std::string name_;
    int period_ms_ = 0;
};

}  // namespace ui
