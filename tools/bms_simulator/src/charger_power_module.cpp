// The DC charger module: register module on 09A210A0 (answers on 09A210B0, status on 09A210B1),
// commanded by the EMS on 09A210A1 (current and voltage setpoints).
#include <bit>

#include "charging_module.h"

namespace bms_simulator {

std::unique_ptr<SimulatedModule> make_charger_power_module() {
    namespace r = charging_register;
    const auto f = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    return std::make_unique<ChargingModule>(
        "charger module", 0x09A210A0,
        std::vector<ModuleRegister>{
            {'1', r::firmware, 4, false, 0x00020001, "firmware version"},
            {'2', r::installed_count, 1, true, 4, "installed module count"},
            {'2', r::command_timeout, 1, true, 5, "EMS command timeout, s"},
            {'2', r::linked_to_bms, 1, true, 0, "linked to BMS control"},
            {'2', r::max_current, 4, true, f(125.0F), "maximum charge current, A"},
            {'2', r::min_voltage, 4, true, f(200.0F), "minimum supported voltage, V"},
            {'2', r::max_voltage, 4, true, f(750.0F), "maximum supported voltage, V"},
            {'0', r::adjusted_current, 4, true, f(100.0F), "adjusted charge current, A"},
        },
        std::vector<ChargingModule::Setpoints>{{0x09A210A1, false}});
}

}  // namespace bms_simulator
