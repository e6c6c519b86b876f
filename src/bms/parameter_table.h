#pragma once
// The BMS master's parameters on MainWindow's parameter pages: single values (installed BIC count,
// thermistor type, battery type, cell limit voltages) and the rated, option, voltage and temperature
// groups, as rows of the parameter engine (bms/parameter_rows.h).
#include <span>
#include <string>
#include <string_view>

#include "bms/parameter_rows.h"

namespace bms {
class Program;

std::span<const ParameterFamily> bms_parameter_families();

// Runs a save routine by its name ("save_rated_capacity", ..., and the charger control module's,
// bms/charger_control.h), exactly as a click on its button does; also the calibration and
// BIC-configuration handlers ("calibrate_current_detection", ...).
// False, and nothing done, for a name that is none of these.
bool run_parameter_save(Program& p, std::string_view routine);

// 09A10101: the installed BIC count the BMS master reports; it bounds the BIC selection, stops the
// poll's count requests and enables the cell-information check box.
void show_installed_bic_count(Program& p, const std::string& identifier, const std::string& word1,
                              const std::string& word2);

// Rated energy in kWh from the rated capacity and total voltage labels, when both hold numbers.
void show_rated_energy(Program& p);

void install_bms_parameters(Program& p);

}  // namespace bms
