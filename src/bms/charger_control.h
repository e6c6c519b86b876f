#pragma once
// The charger control module on MainWindow's page "GB/T直流充电": its charging settings, the
// charging-socket current limit, what the charger reported, pause and resume, the charge-fault
// reset, the DC charging port's current sensor (zero, range, calibration and fine-tune) and the
// charging-current adjustment, as rows of the parameter engine (bms/parameter_rows.h).
#include <span>
#include <string_view>

#include "bms/parameter_rows.h"

namespace bms {
class Program;
struct Release;

// The module's families in this release (the oldest lacks the current limit, the charging-current
// adjustment and the version read).
std::span<const ParameterFamily> charger_control_families(const Release& release);

// Runs a save or command routine by its name ("save_max_soc_to_charger",
// "calibrate_dc_port_current_detection", "pause_charger", ...) exactly as a click on its button.
// False, and nothing done, for a name this release's module does not have.
bool run_charger_control_save(Program& p, std::string_view routine);

void install_charger_control(Program& p);

}  // namespace bms
