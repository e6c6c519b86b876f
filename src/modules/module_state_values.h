#pragma once
// Registers the flags a module keeps in its own state (Program::module_state) as program-wide values
// under their names, for `expect state` and diagnostics.
#include <initializer_list>
#include <string>
#include <utility>

#include "app/program.h"

namespace bms {

template <typename ModuleState>
void add_module_state_values(Program& p, std::initializer_list<std::pair<const char*, int ModuleState::*>> values) {
    for (auto [name, member] : values)
        p.add_state_value(name,
                          [&p, member = member] { return std::to_string(p.module_state<ModuleState>().*member); });
}

}  // namespace bms
