#pragma once
// Commands to the BMS master beyond parameters: the six subtotal clears and the retry start, which
// run only with the confirmation code in their box; the setting-mode command; the SOC calibration.
#include <string_view>

namespace bms {
class Program;

// The code the clears and the retry start need, shown in the captions beside their boxes.
inline constexpr std::string_view confirmation_code = "807";

void enter_setting_mode(Program& p);
void retry_bms_start(Program& p);
void calibrate_soc(Program& p);

void install_guarded_commands(Program& p);

}  // namespace bms
