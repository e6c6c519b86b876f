// A module that is configured through registers: a request on its request identifier names a
// register by function digit and six-digit number in data word 1 and carries the value left-aligned
// in data word 2; the module answers on its reply identifier with the same function and register.
//
//   data word 1: flags (bit 3 write, bits 0-1 value bytes - 1), function, register (6 digits)
//   read:  "0" + function + register, "00000000"  ->  size code + function + register, value + "00" fill
//   write: "8"/"9"/"B" + function + register, value + "00" fill  ->  the request's two words echoed
//
// Reads of registers the module lacks, writes of read-only registers and writes whose size or fill
// does not match the register are not answered (the note says why).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "simulated_module.h"

namespace bms_simulator {

struct ModuleRegister {
    char function;         // '0'..'4'
    std::uint32_t number;  // register number
    int bytes;             // 1, 2 or 4
    bool writable;
    std::uint32_t value;  // floats as their bit pattern
    const char* name;
};

class RegisterModule : public SimulatedModule {
public:
    RegisterModule(std::string name, std::uint32_t request_identifier, std::vector<ModuleRegister> registers);

    std::optional<std::vector<CanFrame>> answer_request(const CanFrame& request, double seconds,
                                                        std::string& note) override;

protected:
    // Requests on the module's other identifiers (commands it takes, frames it listens to).
    virtual std::optional<std::vector<CanFrame>> answer_other(const CanFrame& request, double seconds,
                                                              std::string& note) {
        (void)request, (void)seconds, (void)note;
        return std::nullopt;
    }

    std::uint32_t value(char function, std::uint32_t number) const;
    float float_value(char function, std::uint32_t number) const;
    // What the module itself changes (a countdown running down); the register must exist.
    void set_value(char function, std::uint32_t number, std::uint32_t value);
    const std::string& name() const { return name_; }

    // True once per `period` seconds (first at the first call); for frames a module sends unasked.
    bool due(double seconds, double period);

private:
    std::string name_;
    std::uint32_t request_identifier_;
    std::uint32_t reply_identifier_;
    std::vector<ModuleRegister> registers_;
    std::optional<double> next_due_;
};

// The modules that registers configure, each in a file of its own.
std::unique_ptr<SimulatedModule> make_mppt_module();
std::unique_ptr<SimulatedModule> make_charger_power_module();
std::unique_ptr<SimulatedModule> make_parallel_unit_module();
std::unique_ptr<SimulatedModule> make_pcs_module();
std::unique_ptr<SimulatedModule> make_ems_module();
std::unique_ptr<SimulatedModule> make_insulation_monitor_module();
std::unique_ptr<SimulatedModule> make_environment_module();
std::unique_ptr<SimulatedModule> make_switch_output_module();

// Reply identifier of a register module's request identifier: 09A0xxxx answers on + 0x10001,
// 09A200xx on + 1, the 09A21xx0 family on the next group of sixteen.
std::uint32_t register_reply_identifier(std::uint32_t request_identifier);

}  // namespace bms_simulator
