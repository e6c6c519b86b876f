#include "simulated_module.h"

namespace bms_simulator {

std::vector<std::unique_ptr<SimulatedModule>> make_simulated_modules() {
    std::vector<std::unique_ptr<SimulatedModule>> modules;
    // One line per module: modules.push_back(std::make_unique<...>());
    return modules;
}

}  // namespace bms_simulator
