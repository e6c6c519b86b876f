// The charger control module on the simulated bus (requests 09A0FAxx).
#pragma once

#include <memory>

#include "simulated_module.h"

namespace bms_simulator {

std::unique_ptr<SimulatedModule> make_simulated_charger_control();

}  // namespace bms_simulator
