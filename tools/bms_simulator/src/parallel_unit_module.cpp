// The parallel-unit module: register module on 09A0FFF0 (answers on 09A1FFF1) that keeps the
// storage unit's address among units running in parallel. It sends nothing unasked.
#include "register_module.h"

namespace bms_simulator {

std::unique_ptr<SimulatedModule> make_parallel_unit_module() {
    return std::make_unique<RegisterModule>("parallel unit", 0x09A0FFF0,
                                            std::vector<ModuleRegister>{
                                                {'1', 0, 4, false, 0x0001000C, "firmware version"},
                                                {'2', 0, 1, true, 1, "parallel address"},
                                            });
}

}  // namespace bms_simulator
