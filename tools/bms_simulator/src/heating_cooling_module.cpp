// The heating and cooling module: eight one-byte items, kept settings on 09A0FE10 (answered on
// 09A1FE11) and temporary adjustments on 09A0FE12 (answered on 09A1FE13), which start as the kept
// values and may differ from them by at most the "maximum excess" (item 07, kept only). Once a
// second it reports on 09A1FE0F whether it cools or heats, from a pack temperature that drifts
// slowly between 5 and 40 degrees.
//
//   read:  "00" + NN + "FFFF", "FFFFFFFF"        ->  "00" + NN + "AA" + value, "FFFFFFFF"
//   write: "01" + NN + "00" + value, "FFFFFFFF"  ->  "01" + NN + "AA" + value, "FFFFFFFF"
//   status: byte 0 bit 0 fault, bit 1 cooling, bit 2 heating; the rest "FF"
#include <array>
#include <cmath>

#include "simulated_module.h"
#include "wire_text.h"

namespace bms_simulator {

namespace {

constexpr std::uint32_t kept_request = 0x09A0FE10;
constexpr std::uint32_t temporary_request = 0x09A0FE12;
constexpr const char* status_identifier = "09A1FE0F";
constexpr const char* nothing = "FFFFFFFF";

enum Item {
    cooling_on,
    cooling_off,
    heating_on,
    heating_off,
    max_difference,
    cooling_enable,
    heating_enable,
    max_excess
};

struct ItemRule {
    const char* name;
    int low, high;
};

constexpr std::array<ItemRule, 8> rules = {{
    {"cooling on temperature", -100, 120},
    {"cooling off temperature", -100, 120},
    {"heating on temperature", -100, 120},
    {"heating off temperature", -100, 120},
    {"maximum pack temperature difference", 0, 30},
    {"cooling enabled", 0, 1},
    {"heating enabled", 0, 1},
    {"maximum temporary excess", 0, 20},
}};

int signed_byte(std::uint32_t byte) {
    return byte >= 0x80 ? static_cast<int>(byte) - 0x100 : static_cast<int>(byte);
}

class HeatingCoolingModule : public SimulatedModule {
public:
    std::optional<std::vector<CanFrame>> answer_request(const CanFrame& request, double, std::string& note) override {
        const std::uint32_t id = *parse_upper_hex(request.identifier);
        if (id != kept_request && id != temporary_request) return std::nullopt;
        const bool temporary = id == temporary_request;
        const std::string where = std::string(temporary ? "heating/cooling temporary " : "heating/cooling kept ");
        const std::string& w1 = request.word1;
        const auto item = parse_upper_hex(w1.substr(2, 2));
        if (request.word2 != nothing || !item || *item >= rules.size()) {
            note = where + "request malformed or for an unknown item";
            return std::vector<CanFrame>{};
        }
        const ItemRule& rule = rules[*item];
        if (temporary && *item == max_excess) {
            note = where + rule.name + " exists only as a kept setting";
            return std::vector<CanFrame>{};
        }
        auto& values = temporary ? temporary_ : kept_;
        const std::string reply = temporary ? "09A1FE13" : "09A1FE11";
        if (w1.substr(0, 2) == "00" && w1.substr(4) == "FFFF") {
            note = "read " + where + rule.name;
            return std::vector<CanFrame>{
                {reply, "00" + w1.substr(2, 2) + "AA" + signed_byte_hex(values[*item]), nothing}};
        }
        const auto byte = parse_upper_hex(w1.substr(6, 2));
        if (w1.substr(0, 2) != "01" || w1.substr(4, 2) != "00" || !byte) {
            note = where + "request neither a read nor a write";
            return std::vector<CanFrame>{};
        }
        const int value = signed_byte(*byte);
        if (value < rule.low || value > rule.high) {
            note = where + rule.name + " " + std::to_string(value) + " out of range";
            return std::vector<CanFrame>{};
        }
        if (temporary && *item <= max_difference && std::abs(value - kept_[*item]) > kept_[max_excess]) {
            note = where + rule.name + " " + std::to_string(value) + " beyond the maximum excess";
            return std::vector<CanFrame>{};
        }
        values[*item] = value;
        // A kept setting also resets its temporary adjustment.
        if (!temporary) temporary_[*item] = value;
        note = "saved " + where + rule.name + " = " + std::to_string(value);
        return std::vector<CanFrame>{{reply, "01" + w1.substr(2, 2) + "AA" + signed_byte_hex(value), nothing}};
    }

    std::vector<CanFrame> unrequested_frames(double seconds) override {
        if (seconds < next_status_) return {};
        next_status_ = seconds + 1.0;
        // One slow swing of the pack temperature every ten minutes.
        const double temperature = 22.5 + 17.5 * std::sin(seconds * 2 * 3.14159265358979 / 600.0);
        const auto& v = temporary_;
        if (!v[cooling_enable])
            cooling_ = false;
        else if (temperature >= v[cooling_on])
            cooling_ = true;
        else if (temperature <= v[cooling_off])
            cooling_ = false;
        if (!v[heating_enable])
            heating_ = false;
        else if (temperature <= v[heating_on])
            heating_ = true;
        else if (temperature >= v[heating_off])
            heating_ = false;
        const std::uint32_t byte0 = (cooling_ ? 2U : 0U) | (heating_ ? 4U : 0U);
        return {{status_identifier, to_hex(byte0, 2) + "FFFFFF", nothing}};
    }

private:
    std::array<int, 8> kept_ = {35, 30, 8, 12, 10, 1, 1, 5};
    std::array<int, 8> temporary_ = kept_;
    bool cooling_ = false;
    bool heating_ = false;
    double next_status_ = 0;
};

}  // namespace

std::unique_ptr<SimulatedModule> make_heating_cooling_module() {
    return std::make_unique<HeatingCoolingModule>();
}

}  // namespace bms_simulator
