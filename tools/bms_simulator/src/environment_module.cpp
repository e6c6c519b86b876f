// The environment module: temperature and humidity sensors on its own bus, reported unasked on
// 09A20015 once a second; register module on 09A20014 for its sensor start number (2/0) and firmware
// (1/0). Sensors 0 to 5 and 12 report every second, sensor 6 every 20 s (so its age grows), sensor 7
// is never heard; sensor 4 sits in a freezer (below zero).
//
// It also speaks the older word layout of the releases before the register word: a reading carries
// the sensor number 1..8 in byte 0 of data word 1, "00", the humidity, and the temperature in data
// word 2 characters 1-4; the start number is read with "00FF0000", "FFFFFFFF" and written with
// "00FF0100", "00" + number + "FFFF", both answered with "AA" + number in data word 2. Each request is
// answered in its own layout. The readings follow the layout of the last request it understood on
// this link; before any (an older release's window sends none), it sends each reading in both.
#include <cmath>

#include "register_module.h"
#include "wire_text.h"

namespace bms_simulator {

namespace {

enum class Layout { unknown, newest, older };

class EnvironmentModule final : public RegisterModule {
public:
    EnvironmentModule()
        : RegisterModule("environment", 0x09A20014,
                         {{'2', 0, 1, true, 1, "sensor start number"}, {'1', 0, 4, false, 0x00000105, "firmware"}}) {}

    std::optional<std::vector<CanFrame>> answer_request(const CanFrame& request, double seconds,
                                                        std::string& note) override {
        if (request.identifier != "09A20014") return std::nullopt;
        const std::string& w1 = request.word1;
        const std::string& w2 = request.word2;
        if (w1 == "00FF0000" || w1 == "00FF0100") {
            if (w1 == "00FF0000" && w2 == "FFFFFFFF") {
                layout_ = Layout::older;
                note = "environment: start number read (older words)";
                return std::vector<CanFrame>{{"09A20015", w1, "AA" + to_hex(older_start_, 2) + "FFFF"}};
            }
            const bool framed = w1 == "00FF0100" && w2.substr(0, 2) == "00" && w2.substr(4) == "FFFF";
            const std::uint32_t n = framed ? parse_upper_hex(w2.substr(2, 2)).value_or(0) : 0;
            if (n >= 1 && n <= 254) {
                layout_ = Layout::older;
                older_start_ = n;
                note = "environment: start number " + std::to_string(n) + " saved (older words)";
                return std::vector<CanFrame>{{"09A20015", w1, "AA" + to_hex(n, 2) + "FFFF"}};
            }
            note = "environment: malformed start-number request";
            return std::vector<CanFrame>{};
        }
        auto answer = RegisterModule::answer_request(request, seconds, note);
        if (answer && !answer->empty()) layout_ = Layout::newest;
        return answer;
    }

    void link_opened() override { layout_ = Layout::unknown; }

    std::vector<CanFrame> unrequested_frames(double seconds) override {
        if (!due(seconds, 1.0)) return {};
        std::vector<CanFrame> frames;
        const long tick = std::lround(seconds);
        for (int sensor : {0, 1, 2, 3, 4, 5, 6, 12}) {
            if (sensor == 6 && tick % 20 != 0) continue;
            const double temperature = (sensor == 4 ? -18.5 : 21.0 + sensor) + 0.8 * std::sin(seconds / 30.0 + sensor);
            const double humidity = 40.0 + 2.5 * sensor + 3.0 * std::cos(seconds / 45.0 + sensor);
            const std::string t = to_hex(static_cast<std::uint32_t>(std::lround(temperature * 10)) & 0xFFFF, 4);
            const std::string h = to_hex(static_cast<std::uint32_t>(std::lround(humidity * 10)), 4);
            if (layout_ != Layout::older) frames.push_back({"09A20015", "000000" + to_hex(sensor, 2), h + t});
            // The older numbering has no sensor 0: it is sensor 8 there.
            if (layout_ != Layout::newest)
                frames.push_back({"09A20015", to_hex(sensor == 0 ? 8 : sensor, 2) + "00" + h, t + "FFFF"});
        }
        return frames;
    }

private:
    Layout layout_ = Layout::unknown;
    std::uint32_t older_start_ = 1;
};

}  // namespace

std::unique_ptr<SimulatedModule> make_environment_module() { return std::make_unique<EnvironmentModule>(); }

}  // namespace bms_simulator
