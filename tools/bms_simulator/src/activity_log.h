// What the simulator does, on stderr, when --log is given.
#pragma once

#include <cstdio>
#include <string_view>

namespace bms_simulator {

class ActivityLog {
public:
    explicit ActivityLog(bool enabled) : enabled_(enabled) {}
    bool enabled() const { return enabled_; }
    void note(std::string_view text) const {
        if (!enabled_) return;
        std::fprintf(stderr, "bms-simulator: %.*s\n", static_cast<int>(text.size()), text.data());
        std::fflush(stderr);
    }

private:
    bool enabled_;
};

}  // namespace bms_simulator
