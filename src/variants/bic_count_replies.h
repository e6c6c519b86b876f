#pragma once
// Releases up to 20230817: the BICs answer a cell-count save, a sensor-count read and a sensor-count
// save on identifiers of their own (09A127.., 09A129.., 09A12B.., any BIC address), the count or the
// "AA" acknowledgement in characters 1-2 of data word 1. The identifier table routes these only in
// those releases.
#include <string>

namespace bms {
class Program;

void show_bic_cell_count_save_ack(Program& p, const std::string& identifier, const std::string& word1,
                                  const std::string& word2);
void show_bic_temperature_sensor_count(Program& p, const std::string& identifier, const std::string& word1,
                                       const std::string& word2);
void show_bic_temperature_sensor_count_save_ack(Program& p, const std::string& identifier, const std::string& word1,
                                                const std::string& word2);

void install_bic_count_replies(Program& p);

}  // namespace bms
