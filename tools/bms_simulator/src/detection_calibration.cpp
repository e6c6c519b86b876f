// The BMS master's detection calibration: the calibration values of the pack current and the total
// voltage (single bit patterns), and the current sensor's zero point.
//
//   value read  09A00118 / 09A0011C  "FFFFFFFF","FFFFFFFF"  ->  +0x10001: value bits, "FFFFFFFF"
//   value set   09A0011A / 09A0011E  "00FFFFFF", value bits   -> "AAFFFFFF","FFFFFFFF"
//   value step  09A0011A / 09A0011E  "01FFFFFF", factor bits  -> value *= factor, acknowledged alike
//   zero read   09A00120             "FFFFFFFF","FFFFFFFF"  ->  zero (4 digits) + "0000", "FFFFFFFF"
//   zero set    09A00122  "00FFFFFF" (the BMS measures it) or "01" + zero + "FF"; "FFFFFFFF"
// A value that is not a positive finite number, or a zero outside 20000..40000, is answered
// without the "AA" mark.
#include <cmath>

#include "simulated_module.h"
#include "wire_text.h"

namespace bms_simulator {

namespace {

constexpr const char* nothing = "FFFFFFFF";
constexpr std::uint32_t reply_offset = 0x10001;

class DetectionCalibration : public SimulatedModule {
public:
    std::optional<std::vector<CanFrame>> answer_request(const CanFrame& request, double, std::string& note) override {
        const std::uint32_t id = *parse_upper_hex(request.identifier);
        const std::string reply = to_hex(id + reply_offset, 8);
        switch (id) {
            case 0x09A00118:
                return read_value(request, reply, voltage_, "voltage calibration", note);
            case 0x09A0011C:
                return read_value(request, reply, current_, "current calibration", note);
            case 0x09A0011A:
                return set_value(request, reply, voltage_, "voltage calibration", note);
            case 0x09A0011E:
                return set_value(request, reply, current_, "current calibration", note);
            case 0x09A00120:
                if (!plain_read(request, note)) return std::vector<CanFrame>{};
                note = "read current sensor zero";
                return std::vector<CanFrame>{{reply, to_hex(zero_, 4) + "0000", nothing}};
            case 0x09A00122:
                return set_zero(request, reply, note);
            default:
                return std::nullopt;
        }
    }

private:
    static bool plain_read(const CanFrame& request, std::string& note) {
        if (request.word1 == nothing && request.word2 == nothing) return true;
        note = "calibration read with data words other than FFFFFFFF, FFFFFFFF";
        return false;
    }

    static std::vector<CanFrame> ack(const std::string& reply, bool accepted) {
        return {{reply, accepted ? "AAFFFFFF" : "00FFFFFF", nothing}};
    }

    std::vector<CanFrame> read_value(const CanFrame& request, const std::string& reply, float value, const char* name,
                                     std::string& note) const {
        if (!plain_read(request, note)) return {};
        note = std::string("read ") + name;
        return {{reply, float_hex(value), nothing}};
    }

    static std::vector<CanFrame> set_value(const CanFrame& request, const std::string& reply, float& value,
                                           const char* name, std::string& note) {
        const std::optional<std::uint32_t> bits = parse_upper_hex(request.word2);
        const bool set = request.word1 == "00FFFFFF";
        if ((!set && request.word1 != "01FFFFFF") || !bits || request.word2.size() != 8) {
            note = std::string(name) + " with data word 1 other than 00FFFFFF / 01FFFFFF";
            return {};
        }
        const float given = float_from_bits(*bits);
        const float next = set ? given : value * given;
        if (!std::isfinite(next) || !(next > 0.0F)) {
            note = std::string(name) + " " + request.word2 + " refused";
            return ack(reply, false);
        }
        value = next;
        note = std::string(set ? "set " : "stepped ") + name + " to " + float_hex(value);
        return ack(reply, true);
    }

    std::vector<CanFrame> set_zero(const CanFrame& request, const std::string& reply, std::string& note) {
        const std::string_view word1 = request.word1;
        if (request.word2 != nothing || word1.size() != 8) {
            note = "current sensor zero with data word 2 other than FFFFFFFF";
            return {};
        }
        if (word1 == "00FFFFFF") {
            zero_ = measured_zero;
            note = "current sensor zeroed automatically";
            return ack(reply, true);
        }
        const std::optional<std::uint32_t> zero = parse_upper_hex(word1.substr(2, 4));
        if (word1.substr(0, 2) != "01" || word1.substr(6) != "FF" || !zero) {
            note = "current sensor zero with data word 1 other than 00FFFFFF / 01 + zero + FF";
            return {};
        }
        if (*zero < 20000 || *zero > 40000) {
            note = "current sensor zero " + std::to_string(*zero) + " refused";
            return ack(reply, false);
        }
        zero_ = *zero;
        note = "current sensor zero set to " + std::to_string(zero_);
        return ack(reply, true);
    }

    // What the BMS finds with no current flowing: a little off the ADC's mid-scale.
    static constexpr std::uint32_t measured_zero = 32761;

    float voltage_ = 0.0061799F;  // the built-in 800 : 10 divider
    float current_ = 0.762963F;   // 500 A/mV on a 50 mV input
    std::uint32_t zero_ = 32768;
};

}  // namespace

std::unique_ptr<SimulatedModule> make_detection_calibration() {
    return std::make_unique<DetectionCalibration>();
}

}  // namespace bms_simulator
