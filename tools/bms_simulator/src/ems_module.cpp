// The EMS: register module on 09A21000 (answers on 09A21010). Once a second it sends its status
// frame 09A21011 in its three forms (byte 0 "00": status bits, "01": remaining discharge capacity,
// "02": remaining charge capacity), the global PCS control target 09A21012 and the local PCS command
// 09A21041. A save of the countdown starts a controlled run of that many seconds (0 stops it): while
// it runs the PCS is commanded at the adjusted power of the working mode's direction (charging
// negative), with its share of the limit as the global factor; otherwise both stand by.
#include <bit>
#include <cmath>

#include "register_module.h"
#include "wire_text.h"

namespace bms_simulator {

namespace {

constexpr std::uint32_t countdown = 0x0A, grid_mode = 8, working_mode = 9;

class EmsModule final : public RegisterModule {
public:
    using RegisterModule::RegisterModule;

    std::optional<std::vector<CanFrame>> answer_request(const CanFrame& request, double seconds,
                                                        std::string& note) override {
        run_down(seconds);
        auto answer = RegisterModule::answer_request(request, seconds, note);
        if (answer && !answer->empty() && request.identifier == "09A21000" && request.word1 == "8000000A")
            run_until_ = seconds + value('0', countdown);
        return answer;
    }

    std::vector<CanFrame> unrequested_frames(double seconds) override {
        if (!due(seconds, 1.0)) return {};
        run_down(seconds);
        const bool fault = float_value('0', 0) > float_value('2', 0) || float_value('0', 4) > float_value('2', 4);
        const unsigned mode = value('0', working_mode) & 3;
        const bool charging = mode == 1 || mode == 3;
        float power = 0, factor = 0;
        if (seconds < run_until_) {
            power = charging ? -float_value('0', 0) : float_value('0', 4);
            const float limit = charging ? float_value('2', 0) : float_value('2', 4);
            factor = limit > 0 ? power / limit : 0;
        }
        const std::string control = std::string(value('0', grid_mode) == 1 ? "8" : "0") + "000000" + to_hex(mode, 1);
        const double drift = std::sin(seconds / 30.0);
        return {
            {"09A21011", std::string("00") + (fault ? "8" : "0") + "00000", "00000000"},
            {"09A21011", "01000000", float_hex(static_cast<float>(186.5 + drift))},
            {"09A21011", "02000000", float_hex(static_cast<float>(93.25 - drift))},
            {"09A21012", control, float_hex(factor)},
            {"09A21041", control, float_hex(power)},
        };
    }

private:
    // The countdown register reads the whole seconds left of the run.
    void run_down(double seconds) {
        const double left = run_until_ - seconds;
        set_value('0', countdown, left > 0 ? static_cast<std::uint32_t>(std::ceil(left)) : 0);
    }

    double run_until_ = 0;
};

}  // namespace

std::unique_ptr<SimulatedModule> make_ems_module() {
    const auto f = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    return std::make_unique<EmsModule>(
        "EMS", 0x09A21000,
        std::vector<ModuleRegister>{
            {'1', 0, 4, false, 120003, "firmware version"},
            {'2', 0, 4, true, f(200000.0F), "global maximum charge power limit, W"},
            {'2', 4, 4, true, f(200000.0F), "global maximum discharge power limit, W"},
            {'2', 8, 4, true, f(1000.0F), "reserved minimum grid load, W"},
            {'2', 0x14, 1, true, 0, "anti-backflow power reference"},
            {'2', 0x15, 1, true, 1, "charge-power auto-adjust reference"},
            {'2', 0x16, 4, true, f(150000.0F), "user-installed power capacity, W"},
            {'0', 0, 4, true, f(100000.0F), "adjusted global maximum charge power, W"},
            {'0', 4, 4, true, f(100000.0F), "adjusted global maximum discharge power, W"},
            {'0', grid_mode, 1, true, 1, "grid mode"},
            {'0', working_mode, 1, true, 2, "grid-tied working mode"},
            {'0', countdown, 1, true, 0, "shutdown countdown, s"},
        });
}

}  // namespace bms_simulator
