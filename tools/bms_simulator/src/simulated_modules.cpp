#include "register_module.h"
#include "simulated_charger_control.h"
#include "simulated_module.h"

namespace bms_simulator {

std::unique_ptr<SimulatedModule> make_detection_calibration();
std::unique_ptr<SimulatedModule> make_factory_identity();
// Modules with command layouts of their own, each in its file.
std::unique_ptr<SimulatedModule> make_heating_cooling_module();
std::unique_ptr<SimulatedModule> make_dc_meter_module();
std::unique_ptr<SimulatedModule> make_radio_module();
std::unique_ptr<SimulatedModule> make_ac_meter_module();

std::vector<std::unique_ptr<SimulatedModule>> make_simulated_modules() {
    std::vector<std::unique_ptr<SimulatedModule>> modules;
    // One line per module: modules.push_back(std::make_unique<...>());
    // Before the charger control module, which takes every other 09A0FAxx: the insulation
    // monitor's read-all request is 09A0FAFF.
    modules.push_back(make_insulation_monitor_module());
    modules.push_back(make_simulated_charger_control());
    modules.push_back(make_mppt_module());
    modules.push_back(make_charger_power_module());
    modules.push_back(make_parallel_unit_module());
    modules.push_back(make_detection_calibration());
    modules.push_back(make_factory_identity());
    modules.push_back(make_pcs_module());
    modules.push_back(make_ems_module());
    modules.push_back(make_environment_module());
    modules.push_back(make_switch_output_module());
    modules.push_back(make_gps_module());
    modules.push_back(make_heating_cooling_module());
    modules.push_back(make_dc_meter_module());
    modules.push_back(make_radio_module());
    modules.push_back(make_ac_meter_module());
    return modules;
}

}  // namespace bms_simulator
