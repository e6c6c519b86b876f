#include "link/routines_to_build.h"

namespace bms {

namespace {

// clang-format off
constexpr RoutineToBuild routines[] = {
    // Calibration windows: their replies need the window from 20231206 on.
    {"show_bic_reference_voltage", "BicCalibrationWindow", "20231206"},
    {"show_bic_reference_voltage_ack", "BicCalibrationWindow", "20231206"},
    {"show_factory_calibration_ack", "FactoryCalibrationWindow", "20231206"},
    // Module windows.
    {"decode_hcm_parameter_reply", "HeatingCoolingWindow"},
    {"decode_radio_reply", "RadioSettingsWindow"},
    {"decode_ac_meter_reply", "AcMeterWindow"},
    {"decode_dc_meter_reply", "DcMeterWindow"},
    {"show_energy_meter_phase_power", "EnergyMeterWindow"},
};
// clang-format on

}  // namespace

std::span<const RoutineToBuild> routines_to_build() {
    return routines;
}

}  // namespace bms
