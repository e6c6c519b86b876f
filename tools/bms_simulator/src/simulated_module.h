// An optional module on the simulated CAN bus (heating/cooling unit, meters, PCS, ...): it answers
// the requests addressed to it and may send frames of its own at its own rate. Each module lives in
// its own file and is listed once in simulated_modules.cpp.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "simulated_bms.h"

namespace bms_simulator {

class SimulatedModule {
public:
    virtual ~SimulatedModule() = default;

    // The answer to a CAN request when it is addressed to this module (possibly no frame at all),
    // with `note` saying what was done; std::nullopt when the request is not this module's.
    virtual std::optional<std::vector<CanFrame>> answer_request(const CanFrame& request, double seconds,
                                                                std::string& note) = 0;

    // Frames the module sends unrequested while a link is open; called about every 100 ms with the
    // seconds since the simulator started. The module keeps its own pace.
    virtual std::vector<CanFrame> unrequested_frames(double seconds) {
        (void)seconds;
        return {};
    }

    // A link has opened: what the module learnt of the previous peer (a word layout, say) is
    // forgotten, since the next one may be another release. What it keeps (its settings) stays.
    virtual void link_opened() {}
};

// The GPS receiver (its own command layout).
std::unique_ptr<SimulatedModule> make_gps_module();

// Every simulated module, in the order requests are offered to them.
std::vector<std::unique_ptr<SimulatedModule>> make_simulated_modules();

}  // namespace bms_simulator
