// DC energy meters 0 to 2 on the bus. Meter n takes its live-value and energy requests on
// 09A210C0 + n and answers on 09A210D0 + n; the settings travel on 09A210CF / 09A210DF. Register
// words as for the other register modules, with function 4 for the meter registers (reads carry
// size code 3: "34" + register, "00000000"; writes "B4" + register + the four value bytes).
//
// Function 4: 0 voltage (float, V), 4 current (float, A), then energy pairs in kWh, each a float
// register holding the fraction x 1000 and an integer register holding the whole kWh: 08/0C forward
// total, 10/14 reverse total, 18/1C and 28/2C forward subtotal bases, 20/24 and 30/34 reverse ones.
// Function 2 (settings): 0 module ID and 4 report period (bytes), 6 current range, 0A current zero,
// 0E voltage range, 12 voltage zero (floats). Function 1 register 0: firmware version.
//
// Each meter's voltage and current drift with time, the current changing sign now and then, and
// the totals count the energy that flows. Every report period the meters send their live values
// unasked. A reading is the raw value plus its zero, so an automatic zero makes the reading 0.
#include <array>
#include <bit>
#include <cmath>

#include "simulated_module.h"
#include "wire_text.h"

namespace bms_simulator {

namespace {

constexpr int meter_count = 3;
constexpr std::uint32_t request_base = 0x09A210C0;
constexpr std::uint32_t settings_request = 0x09A210CF;
constexpr double pi = 3.14159265358979;

struct EnergyPair {
    float fraction_x1000 = 0;  // register n
    std::uint32_t whole = 0;   // register n + 4
    double kwh() const { return whole + fraction_x1000 / 1000.0; }
    void set(double kwh) {
        whole = static_cast<std::uint32_t>(std::floor(kwh));
        fraction_x1000 = static_cast<float>((kwh - whole) * 1000.0);
    }
};

struct Meter {
    double base_voltage;
    double current_swing;
    EnergyPair forward, reverse;
    std::array<EnergyPair, 4> subtotal_bases;  // 18, 20, 28, 30
};

struct Settings {
    std::uint32_t module_id = 0;
    std::uint32_t report_period = 1;
    float current_range = 0.5F;
    float current_zero = 0.0F;
    float voltage_range = 81.0F;
    float voltage_zero = 0.0F;
};

std::uint32_t bits(float v) {
    return std::bit_cast<std::uint32_t>(v);
}

class DcMeterModule : public SimulatedModule {
public:
    DcMeterModule() {
        const double voltages[meter_count] = {52.0, 400.0, 1500.0};
        for (int n = 0; n < meter_count; ++n) {
            meters_[n].base_voltage = voltages[n];
            meters_[n].current_swing = 2.0 + 10.0 * n;
            meters_[n].forward.set(2048.5 + 100 * n);
            meters_[n].reverse.set(12.25 + n);
            for (auto& base : meters_[n].subtotal_bases) base.set(1000.0);
        }
    }

    std::optional<std::vector<CanFrame>> answer_request(const CanFrame& request, double seconds,
                                                        std::string& note) override {
        const std::uint32_t id = *parse_upper_hex(request.identifier);
        if (id < request_base || id > settings_request) return std::nullopt;
        advance(seconds);
        const std::string& w1 = request.word1;
        const std::string& w2 = request.word2;
        const auto reg = parse_upper_hex(w1.substr(2));
        const char function = w1[1];
        const bool write = (w1[0] == '8' || w1[0] == '9' || w1[0] == 'B');
        const std::string reply = to_hex(id + 0x10, 8);
        if (!reg || (!write && w2 != "00000000")) {
            note = "DC meter request malformed";
            return std::vector<CanFrame>{};
        }
        if (id == settings_request) return answer_settings(reply, w1, w2, function, *reg, write, note);
        const int n = static_cast<int>(id - request_base);
        if (n >= meter_count) {
            note = "no DC meter " + std::to_string(n) + " on the bus";
            return std::vector<CanFrame>{};
        }
        if (function != '4' || w1[0] != (write ? 'B' : '3')) {
            note = "DC meter " + std::to_string(n) + ": function or size code not of a meter register";
            return std::vector<CanFrame>{};
        }
        Meter& m = meters_[n];
        if (*reg == 0 || *reg == 4) {
            if (write) {
                note = "DC meter live values are read only";
                return std::vector<CanFrame>{};
            }
            note = "DC meter " + std::to_string(n) + " live value";
            return std::vector<CanFrame>{live_frame(n, *reg, seconds)};
        }
        EnergyPair* pair = energy_pair(m, *reg);
        if (!pair) {
            note = "DC meter has no register " + to_hex(*reg, 2);
            return std::vector<CanFrame>{};
        }
        const bool fraction = (*reg & 4) == 0;
        if (write) {
            const auto value = parse_upper_hex(w2);
            if (!value) {
                note = "DC meter write malformed";
                return std::vector<CanFrame>{};
            }
            if (fraction)
                pair->fraction_x1000 = float_from_bits(*value);
            else
                pair->whole = *value;
            note = "DC meter " + std::to_string(n) + " register " + to_hex(*reg, 2) + " := " + w2;
            return std::vector<CanFrame>{{reply, w1, w2}};
        }
        note = "DC meter " + std::to_string(n) + " energy register " + to_hex(*reg, 2);
        return std::vector<CanFrame>{{reply, w1, to_hex(fraction ? bits(pair->fraction_x1000) : pair->whole, 8)}};
    }

    std::vector<CanFrame> unrequested_frames(double seconds) override {
        advance(seconds);
        if (seconds < next_report_) return {};
        next_report_ = seconds + std::max<std::uint32_t>(1, settings_.report_period);
        std::vector<CanFrame> frames;
        for (int n = 0; n < meter_count; ++n) {
            frames.push_back(live_frame(n, 0, seconds));
            frames.push_back(live_frame(n, 4, seconds));
        }
        return frames;
    }

private:
    double raw_voltage(int n, double s) const { return meters_[n].base_voltage * (1.0 + 0.01 * std::sin(s / 7.0 + n)); }
    double raw_current(int n, double s) const { return meters_[n].current_swing * std::sin(s * 2 * pi / 120.0 + n); }

    CanFrame live_frame(int n, std::uint32_t reg, double s) const {
        const float v = reg == 0 ? static_cast<float>(raw_voltage(n, s) + settings_.voltage_zero)
                                 : static_cast<float>(raw_current(n, s) + settings_.current_zero);
        return {to_hex(request_base + 0x10 + n, 8), "3400000" + std::string(1, reg == 0 ? '0' : '4'), float_hex(v)};
    }

    static EnergyPair* energy_pair(Meter& m, std::uint32_t reg) {
        switch (reg & ~4U) {
            case 0x08:
                return &m.forward;
            case 0x10:
                return &m.reverse;
            case 0x18:
                return &m.subtotal_bases[0];
            case 0x20:
                return &m.subtotal_bases[1];
            case 0x28:
                return &m.subtotal_bases[2];
            case 0x30:
                return &m.subtotal_bases[3];
            default:
                return nullptr;
        }
    }

    // Counts the energy that flowed since the last call into the totals.
    void advance(double seconds) {
        if (seconds <= last_seconds_) return;
        const double hours = (seconds - last_seconds_) / 3600.0;
        for (int n = 0; n < meter_count; ++n) {
            const double kw = raw_voltage(n, seconds) * raw_current(n, seconds) / 1000.0;
            EnergyPair& total = kw >= 0 ? meters_[n].forward : meters_[n].reverse;
            total.set(total.kwh() + std::abs(kw) * hours);
        }
        last_seconds_ = seconds;
    }

    std::optional<std::vector<CanFrame>> answer_settings(const std::string& reply, const std::string& w1,
                                                         const std::string& w2, char function, std::uint32_t reg,
                                                         bool write, std::string& note) {
        if (function == '1' && reg == 0 && !write) {
            note = "DC meter firmware version";
            return std::vector<CanFrame>{{reply, w1, "0001000F"}};
        }
        struct Field {
            std::uint32_t reg;
            bool byte;
            std::uint32_t* whole;
            float* number;
            std::uint32_t low, high;
        };
        const Field fields[] = {
            {0x00, true, &settings_.module_id, nullptr, 0, 14},
            {0x04, true, &settings_.report_period, nullptr, 1, 100},
            {0x06, false, nullptr, &settings_.current_range, 0, 0},
            {0x0A, false, nullptr, &settings_.current_zero, 0, 0},
            {0x0E, false, nullptr, &settings_.voltage_range, 0, 0},
            {0x12, false, nullptr, &settings_.voltage_zero, 0, 0},
        };
        for (const Field& f : fields) {
            if (function != '2' || f.reg != reg) continue;
            if (!write) {
                if (w1[0] != '0') break;
                note = "DC meter setting " + to_hex(reg, 2);
                const std::string value = f.byte ? to_hex(*f.whole, 2) + "000000" : float_hex(*f.number);
                return std::vector<CanFrame>{{reply, w1, value}};
            }
            const auto value = parse_upper_hex(f.byte ? w2.substr(0, 2) : w2);
            if (w1[0] != (f.byte ? '8' : 'B') || !value || (f.byte && w2.substr(2) != "000000")) break;
            if (f.byte && (*value < f.low || *value > f.high)) {
                note = "DC meter setting " + to_hex(reg, 2) + " out of range";
                return std::vector<CanFrame>{};
            }
            if (f.byte)
                *f.whole = *value;
            else
                *f.number = float_from_bits(*value);
            note = "DC meter setting " + to_hex(reg, 2) + " := " + w2;
            return std::vector<CanFrame>{{reply, w1, w2}};
        }
        note = "DC meter settings request not understood";
        return std::vector<CanFrame>{};
    }

    std::array<Meter, meter_count> meters_{};
    Settings settings_;
    double last_seconds_ = 0;
    double next_report_ = 0;
};

}  // namespace

std::unique_ptr<SimulatedModule> make_dc_meter_module() {
    return std::make_unique<DcMeterModule>();
}

}  // namespace bms_simulator
