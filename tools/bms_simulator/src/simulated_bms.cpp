/*
 * Answers CAN requests as a battery pack would and builds the status frames it reports, all as
 * hexadecimal text: an identifier and two data words. Readings are computed from the `seconds`
 * passed in, so the same moment gives the same current, cell voltages and temperatures. Lasting
 * state is held in the parameter tables, the BIC configurations, the modules and a per-BIC request
 * counter. A request is tried as cell info, then by the BICs, the parameter tables and the
 * modules; the first taker decides the answer, and an empty list means silence, with the reason in
 * `note`. Saved parameters feed back into later frames, such as the limits and the installed BIC
 * count.
 */
#include "simulated_bms.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "simulated_bics.h"
#include "simulated_module.h"
#include "wire_text.h"

namespace bms_simulator {

namespace {

constexpr std::uint32_t reply_offset = 0x10001;  // 09A0xxxx is answered on 09A1xxxx + 1
constexpr std::uint32_t cell_info_request_base = 0x09A01000;
constexpr std::uint32_t cell_info_reply_base = 0x09A11000;
constexpr const char* nothing = "FFFFFFFF";

// Positions of the tables in SimulatedBms::parameters_.
constexpr std::size_t bic_count_table = 0;
constexpr std::size_t rated_group_table = 5;
// Items within the rated group, which pack the same numbers as the item byte on the wire: item 2
// starts as 172.8 V, item 3 as 50 A.
constexpr std::size_t rated_max_charge_voltage = 2;
constexpr std::size_t rated_max_charge_current = 3;
constexpr std::size_t rated_min_discharge_voltage = 5;
constexpr std::size_t rated_max_discharge_current = 6;
constexpr std::size_t rated_capacity = 0;

// Floats are stored as their bit pattern so that one vector of 32-bit values can hold every value
// form.
std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }
// Keeps the two's complement byte of a negative value: -30 becomes 0xE2, which to_hex can print in
// two digits.
std::uint32_t byte_of(int value) { return static_cast<std::uint32_t>(value) & 0xFF; }

std::vector<ParameterTable> initial_parameters(int installed_bics) {
    // The order must match the table positions above. A table is saved on its read identifier + 2,
    // so neither that nor the read identifier may be taken by another table: 09A00100 reads the
    // BIC count and 09A00102 saves it.
    return {
        {0x09A00100, "installed BIC count", ValueForm::unsigned_byte, false,
         {static_cast<std::uint32_t>(installed_bics)}},
        {0x09A00104, "thermistor type", ValueForm::unsigned_byte, false, {1}},
        {0x09A0012C, "battery type", ValueForm::unsigned_byte, false, {0x01}},
        {0x09A00174, "max limit voltage", ValueForm::word16, false, {3750}},
        {0x09A00178, "min limit voltage", ValueForm::word16, false, {2500}},
        {0x09A00130, "rated group", ValueForm::float32, true,
         {bits(100.0F), bits(153.6F), bits(172.8F), bits(50.0F), bits(1.0F), bits(134.4F),
          bits(100.0F), bits(1.0F)}},
        {0x09A00160, "option group", ValueForm::unsigned_byte, true, {1, 0, 1, 0, 0, 1, 0}},
        {0x09A00180, "voltage group", ValueForm::word16, true,
         {3650, 3400, 3550, 2900, 3000, 2700, 30, 3350}},
        {0x09A00190, "temperature group", ValueForm::signed_byte, true,
         {byte_of(65), byte_of(-30), byte_of(55), byte_of(50), byte_of(5), byte_of(0),
          byte_of(60), byte_of(55), byte_of(-10), byte_of(-20), byte_of(5), byte_of(10)}},
    };
}

// Gives no width for float32: callers handle that form first, since its eight digits travel in
// data word 2.
int value_digits(ValueForm form) { return form == ValueForm::word16 ? 4 : 2; }

// "FF" padding to eight characters: bytes that carry nothing.
std::string fill_word(std::string text) {
    // Resizing would also cut a longer text, so callers must stay within eight characters. The
    // longest case here is a two-digit item plus a four-digit value: "000E42" becomes "000E42FF".
    text.resize(8, 'F');
    return text;
}

int wave(double amplitude, double phase) {
    return static_cast<int>(std::lround(amplitude * std::sin(phase)));
}

}  // namespace

// One moment of the whole pack, computed afresh by pack_state and not kept. Cells are in mV,
// temperatures in whole degrees Celsius, and soc_tenths counts 0.1 %.
struct SimulatedBms::PackState {
    double current = 0;  // A, negative while discharging
    double total_voltage = 0;
    int soc_tenths = 0;
    int highest_cell = 0;
    int lowest_cell = 0;
    int highest_temperature = 0;
    int lowest_temperature = 0;
    int highest_board = 0;
    int lowest_board = 0;
};

SimulatedBms::SimulatedBms(const PackSettings& settings, std::string password)
    : settings_(settings),
      password_(std::move(password)),
      parameters_(initial_parameters(settings.installed_bics)),
      cell_info_requests_(256, 0),
      modules_(make_simulated_modules()),
      bics_(std::make_unique<SimulatedBics>(settings)) {}

// Defined here because destroying the unique_ptr to SimulatedBics needs its complete type, which
// this file includes.
SimulatedBms::~SimulatedBms() = default;

void SimulatedBms::link_opened() {
    for (auto& module : modules_) module->link_opened();
}

// Collects frames in module order. Not const, because modules may keep send times between calls,
// as RegisterModule::due does; calling it can therefore use up a due frame.
std::vector<CanFrame> SimulatedBms::module_frames(double seconds) {
    std::vector<CanFrame> frames;
    for (auto& module : modules_) {
        std::vector<CanFrame> more = module->unrequested_frames(seconds);
        frames.insert(frames.end(), more.begin(), more.end());
    }
    return frames;
}

// The count lives in its parameter table, so a save changes at once which BICs answer and which
// cells enter the pack totals. answer_save keeps it within 1 to 253 for this reason.
int SimulatedBms::installed_bics() const {
    return static_cast<int>(parameters_[bic_count_table].values[0]);
}

float SimulatedBms::stored_float(std::size_t table, std::size_t item) const {
    return float_from_bits(parameters_[table].values[item]);
}

// Takes the current as an argument because pack_state calls this while it is still building its
// result; asking pack_state for it here would recurse without end. The calibration offset is not
// included, and cell_info_frames adds it.
int SimulatedBms::cell_millivolts(int bic, int cell, double seconds, double current) const {
    // A fixed spread per cell, a slow ripple and the drop across the cell's resistance.
    int spread = (bic * 31 + cell * 17) % 23 - 11;
    // The spread lies in -11..11. For BIC 1, cell 1, 48 % 23 - 11 gives -9, so 3291 mV before the
    // ripple; at -18 A the last term takes off another 4 mV.
    return 3300 + spread + wave(4.0, seconds * 0.3 + bic + cell * 0.5) +
           static_cast<int>(std::lround(current * 0.2));
}

int SimulatedBms::sensor_celsius(int bic, int sensor, double seconds) const {
    return 24 + (bic * 7 + sensor * 3) % 6 + wave(1.0, seconds / 40.0 + sensor);
}

SimulatedBms::PackState SimulatedBms::pack_state(double seconds) const {
    PackState state;
    // Swings between -24.5 A and -11.5 A, so the pack is discharging at every moment.
    state.current = -18.0 + 6.0 * std::sin(seconds * 0.21) + 0.5 * std::sin(seconds * 1.7);
    // Starts at 75.0 % and loses 0.1 % every 6 seconds until it rests at 5.0 %, reached after 4200
    // seconds.
    state.soc_tenths = std::max(50, 750 - static_cast<int>(seconds / 6.0));
    const int bics = installed_bics();
    bool first = true;
    double millivolt_sum = 0;
    for (int bic = 1; bic <= bics; ++bic) {
        for (int cell = 1; cell <= bics_->at(bic).cells; ++cell) {
            int mv = cell_millivolts(bic, cell, seconds, state.current);
            millivolt_sum += mv;
            // The first cell sets both extremes. Starting from the zero in PackState would leave
            // the lowest cell at 0 for good.
            state.highest_cell = first ? mv : std::max(state.highest_cell, mv);
            state.lowest_cell = first ? mv : std::min(state.lowest_cell, mv);
            first = false;
        }
    }
    // Restarted for the temperatures, which need the same seeding from their first sensor.
    first = true;
    for (int bic = 1; bic <= bics; ++bic) {
        for (int sensor = 1; sensor <= bics_->at(bic).sensors; ++sensor) {
            int t = sensor_celsius(bic, sensor, seconds);
            state.highest_temperature = first ? t : std::max(state.highest_temperature, t);
            state.lowest_temperature = first ? t : std::min(state.lowest_temperature, t);
            first = false;
        }
    }
    // Must agree with the board temperature in cell_info_frames, which cycles 31, 32, 33 over the
    // BICs: one BIC gives a highest of 31, three or more give 33.
    state.highest_board = bics > 0 ? 31 + std::min(bics - 1, 2) : 0;
    state.lowest_board = bics > 0 ? 31 : 0;
    state.total_voltage = millivolt_sum / 1000.0;
    return state;
}

std::vector<CanFrame> SimulatedBms::run_status_frames(double seconds) const {
    const PackState pack = pack_state(seconds);
    std::vector<CanFrame> frames;
    // The limits are read from the rated group each time, so a saved value shows in the next
    // status frames.
    frames.push_back({"09A10001", float_hex(stored_float(rated_group_table, rated_max_charge_current)),
                      float_hex(stored_float(rated_group_table, rated_max_charge_voltage))});
    frames.push_back(
        {"09A10002", float_hex(stored_float(rated_group_table, rated_max_discharge_current)),
         float_hex(stored_float(rated_group_table, rated_min_discharge_voltage))});
    frames.push_back({"09A10003", float_hex(static_cast<float>(pack.current)),
                      float_hex(static_cast<float>(pack.total_voltage))});

    // Status word: bit 15 main contactor closed, bits 0-9 SOC in 0.1 %.
    const auto status = static_cast<std::uint32_t>(0x8000 | (pack.soc_tenths & 0x3FF));
    // At the start the status is 0x8000 | 750 = 82EE, followed by the highest cell; the second
    // word holds the lowest cell and the two temperatures as signed bytes.
    frames.push_back({"09A10004",
                      to_hex(status, 4) + to_hex(static_cast<std::uint32_t>(pack.highest_cell), 4),
                      to_hex(static_cast<std::uint32_t>(pack.lowest_cell), 4) +
                          signed_byte_hex(pack.highest_temperature) +
                          signed_byte_hex(pack.lowest_temperature)});

    // Time estimate: bits 0-13 minutes, bit 14 valid, bit 15 charging.
    const double capacity_ah = stored_float(rated_group_table, rated_capacity);
    const double remaining_ah = capacity_ah * pack.soc_tenths / 1000.0;
    const bool charging = pack.current > 0;
    // The floor of 0.1 A keeps the division below from running into zero.
    const double amps = std::max(0.1, std::fabs(pack.current));
    const double minutes = (charging ? capacity_ah - remaining_ah : remaining_ah) / amps * 60.0;
    // The clamp keeps the minutes within 14 bits, so a long estimate cannot spill into the two
    // flag bits. At the start, 75 Ah at 18 A makes about 250 minutes.
    std::uint32_t estimate = 0x4000 | static_cast<std::uint32_t>(std::clamp(minutes, 0.0, 16383.0));
    if (charging) estimate |= 0x8000;
    const int supply_byte = 126 - 65;  // 12.6 V as (b + 65) / 10
    frames.push_back({"09A10005",
                      to_hex(settings_.fault_bits, 2) + to_hex(settings_.warning_bits, 2) +
                          signed_byte_hex(36) + signed_byte_hex(pack.highest_board),
                      signed_byte_hex(pack.lowest_board) + to_hex(estimate, 4) +
                          to_hex(supply_byte, 2)});
    return frames;
}

// Expects an installed BIC, which answer_request checks first. Not const, because each call
// advances the counter that picks the mask to report.
std::vector<CanFrame> SimulatedBms::cell_info_frames(int bic, double seconds) {
    const PackState pack = pack_state(seconds);
    const std::string bic_hex = to_hex(static_cast<std::uint32_t>(bic), 2);
    const BicConfiguration& configuration = bics_->at(bic);
    const int cells = configuration.cells;
    const int sensors = configuration.sensors;

    // Slot 0 stays unused so that cells are indexed by their number, 1 to 16.
    std::vector<int> millivolts(17, 0);
    int lowest = 0;
    for (int cell = 1; cell <= cells; ++cell) {
        millivolts[cell] =
            cell_millivolts(bic, cell, seconds, pack.current) + configuration.cell_offset_mv[static_cast<std::size_t>(cell - 1)];
        lowest = cell == 1 ? millivolts[cell] : std::min(lowest, millivolts[cell]);
    }
    std::uint32_t balancing = 0;  // cells well above the lowest one bleed
    for (int cell = 1; cell <= cells; ++cell) {
        // Measured against this BIC's own lowest cell, after calibration: with the lowest at 3290
        // mV, cell 3 sets bit 2 from 3306 mV on.
        if (millivolts[cell] - lowest > 15) balancing |= 1U << (cell - 1);
    }
    // The status word carries one of the two masks: the voltage mask with bit
    // 15 set, or the temperature mask; successive requests alternate.
    unsigned& requests = cell_info_requests_[static_cast<std::size_t>(bic) & 0xFF];
    // The counter is kept per BIC, so polling one does not disturb the alternation of another. The
    // first request gets the voltage mask; bit 15 tells the reader which mask it holds.
    const std::uint32_t status = (requests++ % 2 == 0)
                                     ? 0x8000U | (configuration.voltage_mask & 0x7FFFU)
                                     : configuration.temperature_mask & 0x7FU;
    const int board = 31 + (bic - 1) % 3;

    std::vector<CanFrame> frames;
    frames.push_back({"09A111" + bic_hex,
                      to_hex(static_cast<std::uint32_t>(cells), 2) +
                          to_hex(static_cast<std::uint32_t>(sensors), 2) + to_hex(balancing, 4),
                      signed_byte_hex(board) + "FF" + to_hex(status, 4)});
    auto cell_text = [&](int cell) {
        return cell <= cells ? to_hex(static_cast<std::uint32_t>(millivolts[cell]), 4)
                             : std::string("FFFF");
    };
    // Four cells per frame: k = 2 carries cells 1-4 and k = 5 cells 13-16. All four frames are
    // sent whatever the cell count, with absent cells as FFFF.
    for (int k = 2; k <= 5; ++k) {
        int first = 4 * (k - 2) + 1;
        frames.push_back({"09A11" + std::to_string(k) + bic_hex,
                          cell_text(first) + cell_text(first + 1),
                          cell_text(first + 2) + cell_text(first + 3)});
    }
    // Temperatures sit in the first byte of each 16-bit slot.
    auto sensor_text = [&](int sensor) {
        return sensor <= sensors ? signed_byte_hex(sensor_celsius(bic, sensor, seconds)) + "FF"
                                 : std::string("FFFF");
    };
    // Sensors 1-4 go on k = 6 and 5-8 on k = 7.
    for (int k = 6; k <= 7; ++k) {
        int first = 4 * (k - 6) + 1;
        frames.push_back({"09A11" + std::to_string(k) + bic_hex,
                          sensor_text(first) + sensor_text(first + 1),
                          sensor_text(first + 2) + sensor_text(first + 3)});
    }
    return frames;
}

// Shared by requested reads and parameter_reply, so both give the same layout. Item 0 of the
// voltage group, 3650 mV, becomes "000E42FF" with an all-F second word; a float leaves only its
// item in word 1 and fills word 2.
CanFrame SimulatedBms::read_reply(const ParameterTable& table, std::size_t item,
                                  std::uint32_t reply_identifier) const {
    const std::uint32_t value = table.values[item];
    std::string prefix = table.grouped ? to_hex(static_cast<std::uint32_t>(item), 2) : "";
    if (table.form == ValueForm::float32) {
        return {to_hex(reply_identifier, 8), fill_word(prefix), to_hex(value, 8)};
    }
    return {to_hex(reply_identifier, 8), fill_word(prefix + to_hex(value, value_digits(table.form))),
            nothing};
}

std::vector<CanFrame> SimulatedBms::answer_read(const ParameterTable& table, const CanFrame& request,
                                                std::uint32_t identifier,
                                                std::string& note) const {
    const std::string_view word1 = request.word1;
    std::size_t item = 0;
    if (table.grouped) {
        if (word1.substr(2) != "FFFFFF" || request.word2 != nothing) {
            note = std::string(table.name) + " read with data words other than item + FFFFFF, FFFFFFFF";
            return {};
        }
        // Dereferenced without a check, so requests must arrive with upper-case hexadecimal words
        // of eight digits. The same holds for the other parses below.
        item = *parse_upper_hex(word1.substr(0, 2));
        if (item >= table.values.size()) {
            note = std::string(table.name) + " has no item " + std::string(word1.substr(0, 2));
            return {};
        }
    } else if (request.word1 != nothing || request.word2 != nothing) {
        note = std::string(table.name) + " read with data words other than FFFFFFFF, FFFFFFFF";
        return {};
    }
    note = "read " + std::string(table.name) +
           (table.grouped ? " item " + std::string(word1.substr(0, 2)) : std::string());
    return {read_reply(table, item, identifier + reply_offset)};
}

// Checks the item, fill and value in turn and stores last, so a refused save leaves the table as
// it was. A malformed one gets no reply, unlike a refused BIC count.
std::vector<CanFrame> SimulatedBms::answer_save(ParameterTable& table, const CanFrame& request,
                                                std::uint32_t identifier, std::string& note) {
    const std::string_view word1 = request.word1;
    const std::string name = table.name;
    const std::size_t value_at = table.grouped ? 2 : 0;
    std::size_t item = 0;
    if (table.grouped) {
        item = *parse_upper_hex(word1.substr(0, 2));
        if (item >= table.values.size()) {
            note = name + " has no item " + std::string(word1.substr(0, 2));
            return {};
        }
    }
    std::uint32_t value = 0;
    if (table.form == ValueForm::float32) {
        if (word1.substr(value_at) != std::string(8 - value_at, 'F')) {
            note = name + " save with data word 1 other than item + FFFFFF";
            return {};
        }
        value = *parse_upper_hex(request.word2);
    } else {
        const std::size_t digits = static_cast<std::size_t>(value_digits(table.form));
        // Everything behind the value must be F. For the voltage group "010D48FF" saves 3400 in
        // item 1; the value takes digits 2-5 and the last two are fill.
        if (word1.substr(value_at + digits) != std::string(8 - value_at - digits, 'F') ||
            request.word2 != nothing) {
            note = name + " save with a fill other than F or data word 2 other than FFFFFFFF";
            return {};
        }
        value = *parse_upper_hex(word1.substr(value_at, digits));
    }
    const std::string item_text = table.grouped ? to_hex(static_cast<std::uint32_t>(item), 2) : "";
    const std::string reply_identifier = to_hex(identifier + reply_offset, 8);
    // Compares addresses, so `table` must be the element of parameters_ itself and not a copy.
    if (&table == &parameters_[bic_count_table] && (value < 1 || value > 253)) {
        note = "installed BIC count " + std::to_string(value) + " refused";
        return {{reply_identifier, "00FFFFFF", nothing}};
    }
    table.values[item] = value;
    note = "saved " + name + (table.grouped ? " item " + item_text : std::string()) + " = " +
           to_hex(value, table.form == ValueForm::float32 ? 8 : value_digits(table.form));
    // A grouped save is confirmed with its item first, "01AAFFFF"; a single value gets "AAFFFFFF".
    return {{reply_identifier, fill_word(item_text + "AA"), nothing}};
}

std::vector<CanFrame> SimulatedBms::answer_request(const CanFrame& request, double seconds,
                                                   std::string& note) {
    const std::uint32_t identifier = *parse_upper_hex(request.identifier);
    // The low byte is the BIC number, so this takes the whole range 09A01000 to 09A010FF before
    // any other handler sees it.
    if ((identifier & 0xFFFFFF00U) == cell_info_request_base) {
        const int bic = static_cast<int>(identifier & 0xFF);
        if (request.word1 != nothing || request.word2 != nothing) {
            note = "cell-info request with data words other than FFFFFFFF, FFFFFFFF";
            return {};
        }
        if (bic < 1 || bic > installed_bics()) {
            note = "no BIC " + std::to_string(bic) + " installed";
            return {};
        }
        note = "cell info of BIC " + std::to_string(bic);
        return cell_info_frames(bic, seconds);
    }
    const double current = pack_state(seconds).current;
    // Hands the BICs readings without calibration, fixed to this request's time and current, so
    // that they can work out a cell's offset from a measured value.
    const RawCellReading raw = [&](int bic, int cell) { return cell_millivolts(bic, cell, seconds, current); };
    // An empty list also counts as an answer here and ends the search; nullopt alone passes the
    // request on. The modules below follow the same rule.
    if (auto answer = bics_->answer(request, installed_bics(), note, raw)) return *answer;
    for (ParameterTable& table : parameters_) {
        if (identifier == table.read_identifier) return answer_read(table, request, identifier, note);
        if (identifier == table.read_identifier + 2) return answer_save(table, request, identifier, note);
    }
    for (auto& module : modules_)
        if (auto answer = module->answer_request(request, seconds, note)) return *answer;
    note = "no handler for " + request.identifier;
    return {};
}

std::size_t SimulatedBms::parameter_item_total() const {
    std::size_t total = 0;
    for (const ParameterTable& table : parameters_) total += table.values.size();
    return total;
}

CanFrame SimulatedBms::parameter_reply(std::size_t index) const {
    // Lets a caller count up without end. The tables hold 40 items, so index 45 wraps to 5, steps
    // past the five single-value tables and lands on item 0 of the rated group.
    index %= parameter_item_total();
    for (const ParameterTable& table : parameters_) {
        if (index < table.values.size()) {
            return read_reply(table, index, table.read_identifier + reply_offset);
        }
        index -= table.values.size();
    }
    return {};
}

}  // namespace bms_simulator
