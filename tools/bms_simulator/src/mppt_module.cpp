// The MPPT solar charger: register module on 09A21060 (answers on 09A21070, status on 09A21071).
// It follows the BMS's charge limits (09A10001) while linked to the BMS, else the EMS command
// 09A21061.
#include <bit>

#include "charging_module.h"

namespace bms_simulator {

std::unique_ptr<SimulatedModule> make_mppt_module() {
    namespace r = charging_register;
    const auto f = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    return std::make_unique<ChargingModule>(
        "MPPT", 0x09A21060,
        std::vector<ModuleRegister>{
            {'1', r::firmware, 4, false, 0x00010203, "firmware version"},
            {'2', r::installed_count, 1, true, 1, "installed MPPT count"},
            {'2', r::command_timeout, 1, true, 10, "EMS command timeout, s"},
            {'2', r::linked_to_bms, 1, true, 0, "linked to BMS control"},
            {'2', r::max_current, 4, true, f(60.0F), "maximum charge current, A"},
            {'0', r::adjusted_current, 4, true, f(40.0F), "adjusted charge current, A"},
        },
        std::vector<ChargingModule::Setpoints>{{0x09A21061, false}, {0x09A10001, true}});
}

}  // namespace bms_simulator
