#include "link/routines_to_build.h"

namespace bms {

namespace {

// clang-format off
constexpr RoutineToBuild routines[] = {
    // Module windows.
    {"decode_radio_reply", "RadioSettingsWindow"},
    {"decode_ac_meter_reply", "AcMeterWindow"},
    {"show_energy_meter_phase_power", "EnergyMeterWindow"},
};
// clang-format on

}  // namespace

std::span<const RoutineToBuild> routines_to_build() {
    return routines;
}

}  // namespace bms
