#pragma once
// The DC energy meters (up to fifteen, numbered 0 to 14): the window that shows the selected
// meter's live voltage, current and power, its forward and reverse totals and four subtotals, and
// sets up the meters' ranges, zeros, ID and report period. Register words as for the other module
// windows; meter n is asked on 09A210C0 + n and answers on 09A210D0 + n, the settings travel on
// 09A210CF / 09A210DF.
//
// Every energy value is a pair of registers in kWh: a float holding the fraction x 1000 and a
// 32-bit integer holding the whole part. A subtotal's pair is its base, the total at its last
// clear; the subtotal shown is total - base.
#include <array>

namespace bms {
class Program;

// One energy pair as its halves arrive, in either order and from different reads.
struct EnergyHalves {
    bool fraction_received = false;
    double fraction = 0;  // the fraction register / 1000
    bool integer_received = false;
    double integer = 0;
};

// What the window knows of one meter's energy.
struct MeterEnergy {
    EnergyHalves forward_total_halves, reverse_total_halves;
    double forward_total = 0, reverse_total = 0;  // the last complete totals
    int forward_total_known = 0, reverse_total_known = 0;
    std::array<EnergyHalves, 4> subtotal_halves;  // forward 1, reverse 1, forward 2, reverse 2
};

// Kept for the whole run, across closing and reopening the window.
struct DcMeterState {
    int dc_meter_number = 0;
    // Counts the changes of the selection, so a handler that waits sees one that happened meanwhile.
    int selection_changes = 0;
    float dc_last_voltage = 0, dc_last_current = 0;
    int dc_voltage_age = 0, dc_current_age = 0;
    float dc_current_range_raw = 0, dc_voltage_range_raw = 0;
    float dc_current_range_factor = 0, dc_voltage_range_factor = 0;
    // Halves and totals per meter, so one meter's reply never completes another's pair.
    std::array<MeterEnergy, 15> meters;
    MeterEnergy& selected() { return meters[dc_meter_number]; }
};

}  // namespace bms
