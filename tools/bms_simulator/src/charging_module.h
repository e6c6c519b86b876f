// A charging module on the bus (the MPPT solar charger, the DC charger module): register settings
// (installed count, command timeout, linked to the BMS, current limits) and setpoint frames that the
// EMS or the BMS send it (data word 1 current, data word 2 voltage, both floats). It reports once a
// second on its status frame: character 1 bit 3 set while its settings contradict each other (no
// module installed, adjusted limit above the maximum, minimum voltage not below the maximum), and
// the current it delivers as a float in data word 2.
#pragma once

#include "register_module.h"

namespace bms_simulator {

class ChargingModule : public RegisterModule {
public:
    struct Setpoints {
        std::uint32_t identifier;
        bool from_bms;  // the BMS's run-status frame: followed only while linked to the BMS
    };

    ChargingModule(std::string name, std::uint32_t request_identifier, std::vector<ModuleRegister> registers,
                   std::vector<Setpoints> setpoints);

    std::vector<CanFrame> unrequested_frames(double seconds) override;

protected:
    std::optional<std::vector<CanFrame>> answer_other(const CanFrame& request, double seconds,
                                                      std::string& note) override;

private:
    bool parameter_fault() const;
    float delivered_current(double seconds) const;

    std::uint32_t status_identifier_;
    std::vector<Setpoints> setpoints_;
    float commanded_current_ = 0;
    std::optional<double> last_command_;  // seconds, when the followed controller last commanded
};

// Register numbers the charging modules share.
namespace charging_register {
constexpr std::uint32_t installed_count = 0, command_timeout = 1, linked_to_bms = 2, max_current = 3, min_voltage = 7,
                        max_voltage = 0x0B, adjusted_current = 0, firmware = 0;
}

}  // namespace bms_simulator
