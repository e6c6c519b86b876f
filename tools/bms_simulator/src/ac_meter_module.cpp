// Three AC energy meters behind one meter module, and the older meter report.
//
// Meter 0 answers live-value requests on 09A21020 (data word 1 "80000000", the item in byte 0 of
// data word 2) with reports on 09A21030: data word 1 = item + sub-item + "0000", data word 2 the
// value (a float; an energy's ratio an integer in hundredths). Items: 00 active power (00 total,
// 01-03 phases A-C), 01 phase voltages, 02 phase currents, 03 frequency, 14/15/16 forward, reverse
// and combined energy (sub-item 00 base, 01 ratio; energy = base x ratio / 100). It reports the
// items of its report-item register by itself, once per communication period. Meters 1 and 2
// report their active powers on 09A21031 and 09A21032 once a second.
//
// Settings are registers on 09A2102F (answers on 09A2103F): module ID, communication period,
// transformer ratios, the meter's baud rate, priority report item and the report items.
//
// The older releases' window listens to 09A20020 instead (data word 1 = row 00-03 + "000000", the
// active power as a float); that report goes out once a second too.
#include <bit>
#include <cmath>

#include "register_module.h"
#include "wire_text.h"

namespace bms_simulator {

namespace {

std::uint32_t bits(float v) {
    return std::bit_cast<std::uint32_t>(v);
}

constexpr std::uint32_t period_register = 4, voltage_ratio = 6, current_ratio = 0x0A, report_items = 0x16;

class AcMeterModule final : public RegisterModule {
public:
    AcMeterModule()
        : RegisterModule("AC meter", 0x09A2102F,
                         {
                             {'1', 0, 4, false, 0x00010001, "firmware"},
                             {'2', 0, 1, true, 0, "module ID"},
                             {'2', period_register, 2, true, 600, "communication period, ms"},
                             {'2', voltage_ratio, 4, true, bits(1.0F), "voltage transformer ratio"},
                             {'2', current_ratio, 4, true, bits(1.0F), "current transformer ratio"},
                             {'2', 0x14, 1, true, 4, "meter baud rate option"},
                             {'2', 0x15, 1, true, 0xFF, "priority report item"},
                             {'2', report_items, 4, true, 0x00FFFF03, "report items"},
                             {'2', 0x1A, 4, true, 0xFFFFFFFF, "report items 5-8"},
                             {'2', 0x1E, 4, true, 0xFFFFFFFF, "report items 9-12"},
                             {'2', 0x22, 4, true, 0xFFFFFFFF, "report items 13-16"},
                             {'2', 0x26, 4, true, 0xFFFFFFFF, "report items 17-20"},
                         }) {}

    std::vector<CanFrame> unrequested_frames(double seconds) override {
        std::vector<CanFrame> frames;
        const double period = std::max(100U, value('2', period_register)) / 1000.0;
        if (!next_report_ || seconds >= *next_report_) {
            next_report_ = seconds + period;
            const std::uint32_t items = value('2', report_items);
            for (int shift = 24; shift >= 0; shift -= 8) {
                const std::uint32_t item = (items >> shift) & 0xFF;
                if (item != 0xFF) append_item(frames, "09A21030", item, seconds, 0);
            }
        }
        if (!due(seconds, 1.0)) return frames;
        append_item(frames, "09A21031", 0, seconds, 1);
        append_item(frames, "09A21032", 0, seconds, 2);
        for (int row = 0; row < 4; ++row)
            frames.push_back(
                {"09A20020", to_hex(static_cast<std::uint32_t>(row), 2) + "000000", float_hex(power(row, seconds, 0))});
        return frames;
    }

protected:
    std::optional<std::vector<CanFrame>> answer_other(const CanFrame& request, double seconds,
                                                      std::string& note) override {
        if (request.identifier != "09A21020") return std::nullopt;
        if (request.word1 != "80000000" || request.word2.substr(2) != "000000") {
            note = "AC meter: malformed live-value request";
            return std::vector<CanFrame>{};
        }
        const std::uint32_t item = parse_upper_hex(request.word2.substr(0, 2)).value_or(0xFF);
        std::vector<CanFrame> frames;
        append_item(frames, "09A21030", item, seconds, 0);
        note = frames.empty() ? "AC meter: item " + request.word2.substr(0, 2) + " does not exist"
                              : "AC meter: item " + request.word2.substr(0, 2) + " read";
        return frames;
    }

private:
    // Active power of row 0 (total) or phase 1-3 of a meter, in W: the sum of the phases for the total.
    static float power(int row, double seconds, int meter) {
        if (row == 0) return power(1, seconds, meter) + power(2, seconds, meter) + power(3, seconds, meter);
        return static_cast<float>(1500.0 * (meter + 1) + 250.0 * row + 120.0 * std::sin(seconds / 7.0 + row));
    }

    // Energies in kWh, growing with the power drawn.
    static double energy(int which, double seconds) {
        const double forward = 12345.67 + seconds * 0.0015, reverse = 321.5 + seconds * 0.0002;
        return which == 0 ? forward : which == 1 ? reverse : forward - reverse;
    }

    void append_item(std::vector<CanFrame>& frames, const std::string& identifier, std::uint32_t item, double seconds,
                     int meter) const {
        auto report = [&](int sub_item, const std::string& word2) {
            frames.push_back(
                {identifier, to_hex(item, 2) + to_hex(static_cast<std::uint32_t>(sub_item), 2) + "0000", word2});
        };
        const float ct = float_value('2', current_ratio), vt = float_value('2', voltage_ratio);
        if (item == 0)
            for (int row = 0; row < 4; ++row) report(row, float_hex(power(row, seconds, meter)));
        if (item == 1)
            for (int phase = 0; phase < 3; ++phase)
                report(phase, float_hex(vt * static_cast<float>(230.0 + 1.5 * std::sin(seconds / 11.0 + phase))));
        if (item == 2)
            for (int phase = 0; phase < 3; ++phase)
                report(phase, float_hex(ct * power(phase + 1, seconds, meter) / 230.0F));
        if (item == 3) report(0, float_hex(static_cast<float>(50.0 + 0.02 * std::sin(seconds / 5.0))));
        if (item >= 0x14 && item <= 0x16) {
            // The ratio is the product of the transformer ratios, in hundredths.
            const std::uint32_t hundredths = static_cast<std::uint32_t>(std::lround(std::max(0.01F, ct * vt) * 100));
            report(0, float_hex(static_cast<float>(energy(static_cast<int>(item) - 0x14, seconds) * 100 / hundredths)));
            report(1, to_hex(hundredths, 8));
        }
    }

    std::optional<double> next_report_;
};

}  // namespace

std::unique_ptr<SimulatedModule> make_ac_meter_module() {
    return std::make_unique<AcMeterModule>();
}

}  // namespace bms_simulator
