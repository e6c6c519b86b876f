// The switch-output module: 256 outputs that follow the commands on 09A20010 (answered on
// 09A20011): register 16 n of function 0 takes "FFFFFFFF" (on), "00000000" (off) or an on-time in
// ms, after which the output goes off by itself; the write is echoed. Registers 2/0 (address start
// number), 2/1 (initial analog/PWM value) and 1/0 (software version) as a register module.
//
// Older word layout of the releases before the register word: n + "0001FE" with "FFFFFFFF" (on) or
// the seconds, n + "0000FF" (off), answered by n + "AA" + the rest of the request; the address start
// number in the older start-number words ("00FF0000" read, "00FF0100" write, "AA" in the answer).
#include "register_module.h"
#include "wire_text.h"

namespace bms_simulator {

namespace {

class SwitchOutputModule final : public RegisterModule {
public:
    SwitchOutputModule()
        : RegisterModule("switch outputs", 0x09A20010,
                         {{'2', 0, 1, true, 0, "address start number"},
                          {'2', 1, 1, true, 128, "initial analog/PWM value"},
                          {'1', 0, 4, false, 0x0000012C, "software version"}}) {}

    std::optional<std::vector<CanFrame>> answer_request(const CanFrame& request, double seconds,
                                                        std::string& note) override {
        if (request.identifier != "09A20010") return std::nullopt;
        const std::string& w1 = request.word1;
        const std::string& w2 = request.word2;
        if (w1.substr(0, 4) == "B000") {
            const std::uint32_t reg = *parse_upper_hex(w1.substr(4));
            if (reg % 16 != 0 || reg / 16 > 255) {
                note = "switch outputs: register " + std::to_string(reg) + " is no switch";
                return std::vector<CanFrame>{};
            }
            const std::uint32_t value = *parse_upper_hex(w2);
            set(reg / 16, value == 0xFFFFFFFFU ? on_forever : value == 0 ? off : seconds + value / 1000.0, seconds, note);
            return std::vector<CanFrame>{{"09A20011", w1, w2}};
        }
        if (w1 == "00FF0000" && w2 == "FFFFFFFF") {
            note = "switch outputs: address start number read (older words)";
            return std::vector<CanFrame>{{"09A20011", w1, "AA" + to_hex(older_start_, 2) + "FFFF"}};
        }
        if (w1 == "00FF0100") {
            const bool framed = w2.substr(0, 2) == "00" && w2.substr(4) == "FFFF";
            const std::uint32_t n = framed ? parse_upper_hex(w2.substr(2, 2)).value_or(0) : 0;
            if (n < 1 || n > 254) {
                note = "switch outputs: malformed address start number";
                return std::vector<CanFrame>{};
            }
            older_start_ = n;
            note = "switch outputs: address start number " + std::to_string(n) + " (older words)";
            return std::vector<CanFrame>{{"09A20011", w1, "AA" + to_hex(n, 2) + "FFFF"}};
        }
        const std::string command = w1.substr(2);
        if (command == "0001FE" || command == "0000FF") {
            const std::uint32_t n = *parse_upper_hex(w1.substr(0, 2));
            const std::uint32_t value = *parse_upper_hex(w2);
            if (n < 1 || n > 254 || (command == "0000FF" && value != 0xFFFFFFFFU)) {
                note = "switch outputs: malformed older command";
                return std::vector<CanFrame>{};
            }
            set(n, command == "0000FF" ? off : value == 0xFFFFFFFFU ? on_forever : seconds + value, seconds, note);
            return std::vector<CanFrame>{{"09A20011", w1.substr(0, 2) + "AA" + w1.substr(4), w2}};
        }
        return RegisterModule::answer_request(request, seconds, note);
    }

private:
    static constexpr double off = -1;
    static constexpr double on_forever = 1e300;

    // Output n on until `until` (seconds since start), on_forever, or off.
    void set(std::uint32_t n, double until, double now, std::string& note) {
        on_until_[n] = until;
        std::string state = until == off ? "off" : until == on_forever ? "on" : "on for " + std::to_string(until - now) + " s";
        note = "switch " + std::to_string(n) + " " + state + "; on now:";
        for (std::uint32_t k = 0; k < 256; ++k)
            if (on_until_[k] > now) note += " " + std::to_string(k);
    }

    double on_until_[256] = {};
    std::uint32_t older_start_ = 1;
};

}  // namespace

std::unique_ptr<SimulatedModule> make_switch_output_module() { return std::make_unique<SwitchOutputModule>(); }

}  // namespace bms_simulator
