#pragma once
// The cell table of one BIC on MainWindow (16 voltages, 16 balancing flags, 8 temperatures), drawn
// from the cell store the dispatcher fills; the BIC selection; the communication button's resets.
#include <string>

namespace bms {
class Program;

// Drawing.
void show_cell_balancing_flags(Program& p, const std::string& balancing_field);  // field as decimal text
void show_cell_voltages(Program& p);
void show_cell_temperatures(Program& p);
void show_cell_voltage_label(Program& p, int cell, double volts, bool shown);       // cell 1..16
void show_cell_temperature_label(Program& p, int sensor, int degrees, bool shown);  // sensor 1..8

// Resets run by the communication button.
void reset_main_summary_labels(Program& p);  // ends with reset_bic_view
void reset_bic_view(Program& p);             // ends with reset_cell_grid
void reset_cell_grid(Program& p);

// Handlers; the BIC calibration window's buttons run the selection routines too.
void select_previous_bic(Program& p);
void select_next_bic(Program& p);
void apply_cell_info_mode(Program& p);
void show_masked_cells_once(Program& p);

void install_cell_view(Program& p);

}  // namespace bms
