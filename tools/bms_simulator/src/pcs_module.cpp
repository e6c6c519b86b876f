// The PCS: register module on 09A21040 (answers on 09A21050). Its status frame 09A21051 once a
// second has the parameter-fault bit (character 1 bit 3) set while an adjusted power exceeds its limit.
#include <bit>

#include "register_module.h"

namespace bms_simulator {

namespace {

// Requests are answered by RegisterModule from the same registers this class reads, so a written
// limit or adjusted power takes effect in the next due status frame.
class PcsModule final : public RegisterModule {
public:
    using RegisterModule::RegisterModule;

    std::vector<CanFrame> unrequested_frames(double seconds) override {
        // A true result from due also books the next time, so it must be called just once per
        // pass.
        if (!due(seconds, 1.0)) return {};
        // Charge power is register 0 against limit 3, discharge power 4 against 7. Equality is no
        // fault: with the starting charge limit of 50000 W, an adjusted 50000 W passes and 50001 W
        // sets the bit.
        const bool fault = float_value('0', 0) > float_value('2', 3) || float_value('0', 4) > float_value('2', 7);
        return {{"09A21051", fault ? "80000000" : "00000000", "00000000"}};
    }
};

}  // namespace

// Register numbers advance by the size of the preceding register, so the four-byte limit at 3 is
// followed by 7. Powers are stored as float bit patterns, which float_value turns back.
std::unique_ptr<SimulatedModule> make_pcs_module() {
    const auto f = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    return std::make_unique<PcsModule>("PCS", 0x09A21040,
                                       std::vector<ModuleRegister>{
                                           {'1', 0, 4, false, 100005, "firmware version"},
                                           {'1', 4, 4, false, f(100000.0F), "model maximum charge power, W"},
                                           {'1', 8, 4, false, f(110000.0F), "model maximum discharge power, W"},
                                           {'2', 0, 1, true, 1, "installed PCS count"},
                                           {'2', 1, 1, true, 10, "EMS command timeout, s"},
                                           {'2', 2, 1, true, 0, "linked to BMS control"},
                                           {'2', 3, 4, true, f(50000.0F), "maximum charge power limit, W"},
                                           {'2', 7, 4, true, f(60000.0F), "maximum discharge power limit, W"},
                                           {'0', 0, 4, true, f(30000.0F), "adjusted maximum charge power, W"},
                                           {'0', 4, 4, true, f(30000.0F), "adjusted maximum discharge power, W"},
                                       });
}

}  // namespace bms_simulator
