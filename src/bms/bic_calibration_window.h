#pragma once
// The BIC calibration window: the reference voltage of the BIC MainWindow shows (read, set, stepped,
// copied), its calibration by one cell's measured voltage, and MainWindow's BIC selection repeated.
#include <string>

namespace bms {
class Program;

// 09A12D..: the reference in mV (data word 1 characters 1-4) into "BIC基准电压显示标签".
void show_bic_reference_voltage(Program& p, const std::string& identifier, const std::string& data_word_1,
                                const std::string& data_word_2);
// 09A12F..: "AA" in data word 1 shows "Done"; anything else changes nothing.
void show_bic_reference_voltage_ack(Program& p, const std::string& identifier, const std::string& data_word_1,
                                    const std::string& data_word_2);

}  // namespace bms
