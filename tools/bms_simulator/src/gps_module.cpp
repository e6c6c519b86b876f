// The GPS receiver: commands on 09A20016 ("10FFFFFF" report continuously, "1005FFFF" for five
// seconds, "1000FFFF" stop; data word 2 "FFFFFFFF"), no answer frame. While reporting it sends once a
// second, on 09A20017, a time record ("10", fix flag, milliseconds; hhmmss as a decimal number), a
// latitude ("11", north flag, DDMM; fraction of a minute as a float) and a longitude ("12", east
// flag, DDDMM; fraction). The fix becomes valid three seconds after reporting starts; the position
// drifts slowly.
#include <cmath>

#include "simulated_module.h"
#include "wire_text.h"

namespace bms_simulator {

namespace {

class GpsModule final : public SimulatedModule {
public:
    std::optional<std::vector<CanFrame>> answer_request(const CanFrame& request, double seconds,
                                                        std::string& note) override {
        if (request.identifier != "09A20016") return std::nullopt;
        if (request.word2 != "FFFFFFFF") {
            note = "GPS: data word 2 other than FFFFFFFF";
            return std::vector<CanFrame>{};
        }
        if (request.word1 == "10FFFFFF") {
            start(seconds, 1e300);
            note = "GPS: reporting continuously";
        } else if (request.word1 == "1005FFFF") {
            start(seconds, seconds + 5);
            note = "GPS: reporting for 5 s";
        } else if (request.word1 == "1000FFFF") {
            until_ = 0;
            note = "GPS: reporting stopped";
        } else {
            note = "GPS: unknown command " + request.word1;
        }
        return std::vector<CanFrame>{};
    }

    std::vector<CanFrame> unrequested_frames(double seconds) override {
        if (seconds >= until_ || seconds < next_) return {};
        next_ = seconds + 1.0;
        const bool valid = seconds - started_ >= 3.0;
        const double utc = 12 * 3600 + 34 * 60 + 56 + seconds;
        const auto whole = static_cast<std::uint32_t>(utc);
        const std::uint32_t hhmmss = (whole / 3600 % 24) * 10000 + (whole / 60 % 60) * 100 + whole % 60;
        const auto ms = static_cast<std::uint32_t>((utc - whole) * 1000) % 1000;
        const std::string flag = valid ? "80" : "00";
        // 39 degrees 58.5 minutes north, 116 degrees 20.25 minutes east, moving a little.
        const double lat_minutes = 58.5 + 0.001 * std::sin(seconds / 60.0);
        const double lon_minutes = 20.25 + 0.001 * std::cos(seconds / 60.0);
        return {
            {"09A20017", "10" + flag + to_hex(ms, 4), to_hex(hhmmss, 8)},
            {"09A20017", "11" + flag + to_hex(39 * 100 + static_cast<std::uint32_t>(lat_minutes), 4),
             float_hex(static_cast<float>(lat_minutes - std::floor(lat_minutes)))},
            {"09A20017", "12" + flag + to_hex(116 * 100 + static_cast<std::uint32_t>(lon_minutes), 4),
             float_hex(static_cast<float>(lon_minutes - std::floor(lon_minutes)))},
        };
    }

private:
    void start(double now, double until) {
        if (now >= until_) started_ = now;
        until_ = until;
        next_ = now;
    }

    double started_ = 0;
    double until_ = 0;  // reporting while the time is before this
    double next_ = 0;
};

}  // namespace

std::unique_ptr<SimulatedModule> make_gps_module() { return std::make_unique<GpsModule>(); }

}  // namespace bms_simulator
