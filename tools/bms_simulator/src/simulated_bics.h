// The cell collectors' own configuration: each BIC's bus address, firmware version, cell and sensor
// counts and channel masks, kept across reads and saves, and the answers the BICs give.
//
//   address  read 09A02000, save 09A02200 (address + "FFFFFF"): every BIC answers on 09A121 / 09A123
//            + its address; a save reaches every BIC on the bus.
//   register 09A024 + address ("00" all): op ("00" read, "01" write) + item + "FF", value in data
//            word 2; each addressed BIC answers on 09A125 + its address, op + item + "AA".
//   calibration 09A02C + address read the reference voltage -> 09A12D + address: mV (4 digits) + "FFFF";
//            09A02E + address "00" + mV + "FF" sets it, "01" + measured mV + cell - 1 calibrates that
//            cell so it reads the measured value from then on -> 09A12F + address "AAFFFFFF" (a
//            reference outside 2000..3000 mV or a cell the BIC lacks: "00FFFFFF").
//   separate count identifiers of the oldest releases: cells read 09A024 ("FFFFFFFF" words) and
//            save 09A026, sensors read 09A028 and save 09A02A; answers on the request + 0x101.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "simulated_bms.h"

namespace bms_simulator {

struct BicConfiguration {
    int address = 0;
    int cells = 16;
    int sensors = 8;
    std::uint16_t voltage_mask = 0;     // bit i masks cell i + 1 (bits 0-14)
    std::uint8_t temperature_mask = 0;  // bit i masks sensor i + 1 (bits 0-6)
    std::uint32_t firmware = 0;
    int reference_mv = 2495;
    std::array<int, 16> cell_offset_mv{};  // added to each cell's reading by its calibration
};

// A cell's reading before calibration: (bus position 1.., cell 1..16) -> mV.
using RawCellReading = std::function<int(int position, int cell)>;

class SimulatedBics {
public:
    explicit SimulatedBics(const PackSettings& settings);

    // The configuration of the BIC at bus position `bic` (1..255).
    const BicConfiguration& at(int bic) const;

    // The answer to a BIC configuration request from the BICs at positions 1..installed;
    // std::nullopt when the request is not one.
    std::optional<std::vector<CanFrame>> answer(const CanFrame& request, int installed, std::string& note,
                                                const RawCellReading& raw_cell_mv);

private:
    std::vector<CanFrame> answer_register(const CanFrame& request, int installed, std::string& note);
    std::vector<CanFrame> answer_calibration(const CanFrame& request, int installed, std::string& note,
                                             const RawCellReading& raw_cell_mv);
    std::vector<CanFrame> answer_separate_count(const CanFrame& request, int installed, std::string& note);
    std::vector<BicConfiguration*> addressed(int address, int installed);

    std::vector<BicConfiguration> bics_;  // index 0 is position 1
};

}  // namespace bms_simulator
