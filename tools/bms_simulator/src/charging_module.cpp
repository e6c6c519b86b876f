/*
 * Accepted setpoint frames leave behind a current and the time it arrived, and nothing is sent in
 * reply. The periodic status frame then works out the delivered current afresh from that stored
 * pair and the present register values. A changed limit or an expired command timeout therefore
 * shows in the next status frame without any event of its own.
 */
#include "charging_module.h"

#include <algorithm>

#include "wire_text.h"

namespace bms_simulator {

namespace r = charging_register;

// For the charger module, request 09A210A0 is answered on 09A210B0, so its status goes out on
// 09A210B1.
ChargingModule::ChargingModule(std::string name, std::uint32_t request_identifier,
                               std::vector<ModuleRegister> registers, std::vector<Setpoints> setpoints)
    : RegisterModule(std::move(name), request_identifier, std::move(registers)),
      status_identifier_(register_reply_identifier(request_identifier) + 1),
      setpoints_(std::move(setpoints)) {}

// An empty vector means the frame was recognised but gets no reply; nullopt means the identifier
// is not one of this module's setpoint frames.
std::optional<std::vector<CanFrame>> ChargingModule::answer_other(const CanFrame& request, double seconds,
                                                                  std::string& note) {
    const std::uint32_t identifier = *parse_upper_hex(request.identifier);
    for (const Setpoints& s : setpoints_) {
        if (identifier != s.identifier) continue;
        const float current = float_from_bits(*parse_upper_hex(request.word1));
        const float voltage = float_from_bits(*parse_upper_hex(request.word2));
        const bool linked = value('2', r::linked_to_bms) == 1;
        // A frame of the BMS is on the bus anyway: the module takes it only while linked to the BMS.
        if (s.from_bms != linked) {
            note = name() + " ignores " + request.identifier +
                   (linked ? " (linked to the BMS)" : " (not linked to the BMS)");
            // Returning before the store keeps an ignored controller from refreshing the timeout
            // of the followed one.
            return std::vector<CanFrame>{};
        }
        commanded_current_ = current;
        last_command_ = seconds;
        note = name() + " setpoints " + std::to_string(current) + " A, " + std::to_string(voltage) + " V";
        return std::vector<CanFrame>{};
    }
    return std::nullopt;
}

bool ChargingModule::parameter_fault() const {
    if (value('2', r::installed_count) == 0) return true;
    if (float_value('0', r::adjusted_current) > float_value('2', r::max_current)) return true;
    const std::uint32_t min_bits = value('2', r::min_voltage), max_bits = value('2', r::max_voltage);
    // A voltage limit whose bits are all zero counts as unset and skips the comparison; equal
    // limits are a fault.
    if (min_bits != 0 && max_bits != 0 && float_from_bits(min_bits) >= float_from_bits(max_bits)) return true;
    return false;
}

float ChargingModule::delivered_current(double seconds) const {
    // A controller that stays silent longer than the timeout stops the charge.
    const double timeout = value('2', r::command_timeout);
    // The negated comparison also turns a NaN command into 0. With a timeout of 5, a command
    // exactly 5 s old still counts.
    if (!last_command_ || seconds - *last_command_ > timeout || !(commanded_current_ > 0)) return 0;
    const float limit = std::min(float_value('0', r::adjusted_current), float_value('2', r::max_current));
    // With an adjusted limit of 100 A and a maximum of 125 A, a command of 150 A delivers 100 A.
    return std::min(commanded_current_, limit);
}

std::vector<CanFrame> ChargingModule::unrequested_frames(double seconds) {
    if (!due(seconds, 1.0)) return {};
    return {{to_hex(status_identifier_, 8), parameter_fault() ? "80000000" : "00000000",
             float_hex(delivered_current(seconds))}};
}

}  // namespace bms_simulator
