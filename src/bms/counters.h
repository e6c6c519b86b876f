#pragma once
// The BMS master's counters on MainWindow: remaining capacity, run times, energy totals and their
// subtotals, the positions of the extreme cells and sensors, with their read buttons and decoders.
namespace bms {
class Program;

void install_counters(Program& p);

}  // namespace bms
