#pragma once
// The text line that the PCS and EMS windows make of a PCS control frame (the global control target
// 09A21012, the local control command 09A21041): grid flag in bit 3 of data word 1 character 1, the
// mode digit in character 8, a signed setpoint as the float of data word 2. For example
// "PCS控制目标：并网，模式3，充电，功率-1500.000000W".
#include <string>
#include <string_view>

#include "ui/control.h"

namespace bms {

struct ControlStateWords {
    std::string_view lead;      // before the grid word ("PCS控制目标：" or nothing)
    std::string_view quantity;  // after the direction word: "功率" (power) or "系数" (factor)
    std::string_view unit;      // after the six-decimal value: "W" or nothing
};

// The line for one frame. The direction is charging below -1e-7, standby within 1e-7 of zero and
// discharging above; a setpoint that is no number (NaN) has neither direction nor quantity word.
std::string control_state_text(std::string_view data_word_1, std::string_view data_word_2,
                               const ControlStateWords& words);

// Writes the line into its label and flips the label's background between grey and white, so that
// every frame shows even when the text stays the same.
void show_control_state(ui::Control& label, std::string_view data_word_1, std::string_view data_word_2,
                        const ControlStateWords& words);

}  // namespace bms
