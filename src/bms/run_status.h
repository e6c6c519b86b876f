#pragma once
// The BMS master's run-status frames 09A10001..09A10005 (monitoring page and its copies) and the
// sixteen fault and warning lamps that the 500 ms blink paints from the flags of 09A10005.
#include <cstdint>
#include <string>

namespace bms {
class Program;

// Registers the decoders by their routine names and the two lamp routines as hooks.
void install_run_status(Program& program);

void show_charge_limits(Program& p, const std::string& identifier, const std::string& word1, const std::string& word2);
void show_discharge_limits(Program& p, const std::string& identifier, const std::string& word1,
                           const std::string& word2);
void show_voltage_current_power(Program& p, const std::string& identifier, const std::string& word1,
                                const std::string& word2);
void show_soc_and_cell_extremes(Program& p, const std::string& identifier, const std::string& word1,
                                const std::string& word2);
void show_alarms_and_temperatures(Program& p, const std::string& identifier, const std::string& word1,
                                  const std::string& word2);

void show_fault_lamps(Program& p);
void show_warning_lamps(Program& p);

// Number texts of these frames.
std::string current_text(double amperes);             // "999.500A", "1.000kA"
std::string power_text(double watts);                 // W, kW, MW, GW with 3 decimals
std::string supply_12v_text(std::uint32_t raw_byte);  // "<8V", "8.0V".."30.0V", ">30V"
std::string time_estimate_text(std::uint32_t word, bool chinese);

}  // namespace bms
