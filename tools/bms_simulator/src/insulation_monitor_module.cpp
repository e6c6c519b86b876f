// The insulation (leakage) monitor with a residual-current sensor: register module on 09A0FB02
// (answers on 09A1FB03). Its live report 09A0FB00 comes twice a second and at once on the read-all
// request 09A0FAFF; alarm bit 0 is set while the measured current reaches the warning value, bit 7
// while it reaches the protection value. It also takes the older word layout of the releases before
// the register word: register in characters 1-6 of data word 1 and a flag byte in 7-8 ("00" read with
// data word 2 "FFFFFFFF", "83" four-byte save), firmware on 09A0FB04 answered on 09A1FB05.
#include <bit>
#include <cmath>

#include "register_module.h"
#include "wire_text.h"

namespace bms_simulator {

namespace {

constexpr std::uint32_t hall = 0, warning = 4, protection = 8;

class InsulationMonitorModule final : public RegisterModule {
public:
    using RegisterModule::RegisterModule;

    std::optional<std::vector<CanFrame>> answer_request(const CanFrame& request, double seconds,
                                                        std::string& note) override {
        const std::string& w1 = request.word1;
        const bool older = request.identifier == "09A0FB02" && (request.word2 == "FFFFFFFF" || w1.substr(6) == "83");
        if (older) return older_layout(request, note);
        return RegisterModule::answer_request(request, seconds, note);
    }

    std::vector<CanFrame> unrequested_frames(double seconds) override {
        if (!due(seconds, 0.5)) return {};
        return {live_report(seconds)};
    }

protected:
    std::optional<std::vector<CanFrame>> answer_other(const CanFrame& request, double seconds,
                                                      std::string& note) override {
        if (request.identifier == "09A0FAFF") {
            if (request.word1 != "FFFFFFFF" || request.word2 != "FFFFFFFF") {
                note = "insulation read-all with data words other than FFFFFFFF, FFFFFFFF";
                return std::vector<CanFrame>{};
            }
            note = "insulation live report on request";
            return std::vector<CanFrame>{live_report(seconds)};
        }
        if (request.identifier == "09A0FB04") {
            if (request.word1 != "00000000" || request.word2 != "FFFFFFFF") {
                note = "insulation firmware request with data words other than 00000000, FFFFFFFF";
                return std::vector<CanFrame>{};
            }
            note = "insulation firmware version (older layout)";
            return std::vector<CanFrame>{{"09A1FB05", "00000000", to_hex(value('1', 0), 8)}};
        }
        return std::nullopt;
    }

private:
    CanFrame live_report(double seconds) const {
        const float milliamperes = static_cast<float>(3.2 + 0.8 * std::sin(seconds / 7.0));
        unsigned alarms = 0;
        if (milliamperes >= float_value('2', warning)) alarms |= 0x01;
        if (milliamperes >= float_value('2', protection)) alarms |= 0x80;
        return {"09A0FB00", to_hex(alarms, 2) + "000000", float_hex(milliamperes)};
    }

    std::vector<CanFrame> older_layout(const CanFrame& request, std::string& note) {
        const std::string& w1 = request.word1;
        const std::uint32_t number = *parse_upper_hex(w1.substr(0, 6));
        if (number != hall && number != warning && number != protection) {
            note = "insulation has no register " + w1.substr(0, 6) + " (older layout)";
            return {};
        }
        if (w1.substr(6) == "00" && request.word2 == "FFFFFFFF") {
            note = "insulation read of register " + std::to_string(number) + " (older layout)";
            return {{"09A1FB03", w1, to_hex(value('2', number), 8)}};
        }
        if (w1.substr(6) == "83") {
            set_value('2', number, *parse_upper_hex(request.word2));
            note = "insulation saved register " + std::to_string(number) + " = " + request.word2 + " (older layout)";
            return {{"09A1FB03", w1, request.word2}};
        }
        note = "insulation request of neither layout";
        return {};
    }
};

}  // namespace

std::unique_ptr<SimulatedModule> make_insulation_monitor_module() {
    const auto f = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    return std::make_unique<InsulationMonitorModule>(
        "insulation monitor", 0x09A0FB02,
        std::vector<ModuleRegister>{
            {'1', 0, 4, false, 10001, "firmware version"},
            // The Hall transformer's current at 5 V output, kept divided by 5.
            {'2', hall, 4, true, f(20.0F), "Hall transformer rating"},
            {'2', warning, 4, true, f(30.0F), "leakage warning value, mA"},
            {'2', protection, 4, true, f(100.0F), "leakage protection value, mA"},
        });
}

}  // namespace bms_simulator
