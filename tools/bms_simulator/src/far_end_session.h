// The far end's side of the line protocol for one connection: it checks each
// line the PC sends, answers hello, poll, CAN request and password lines, and
// builds the lines the simulator sends.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "activity_log.h"
#include "simulated_bms.h"

namespace bms_simulator {

struct SessionSettings {
    bool remote_network = true;            // the PC puts "S" before every kind it sends
    bool ask_password_on_open = false;     // send "B" at once rather than after the first hello
    std::optional<std::string> fixed_bmc;  // 8 hex digits for every line sent (--bmc)
};

class FarEndSession {
public:
    FarEndSession(const SessionSettings& settings, SimulatedBms& bms, const ActivityLog& log);

    // Lines to send as soon as the link is open.
    std::vector<std::string> open();

    // The answer to one received line, given as its bytes without the final
    // LF. A malformed line gets no answer.
    std::vector<std::string> answer_line(std::string_view line, double seconds);

    // A kind "7" line; `sequence` adds a trailing field the PC does not read.
    std::string frame_line(const CanFrame& frame, std::optional<unsigned long long> sequence = {}) const;

private:
    std::string control_line(std::string_view kind, std::string_view field = {}) const;
    std::string bmc_field() const;
    std::vector<std::string> answer_hello(const std::vector<std::string_view>& data);
    std::vector<std::string> answer_poll(const std::vector<std::string_view>& data, double seconds);
    std::vector<std::string> answer_can_request(const std::vector<std::string_view>& data,
                                                double seconds);
    std::vector<std::string> answer_password(const std::vector<std::string_view>& data);
    std::vector<std::string> answer_password_change(const std::vector<std::string_view>& data);
    std::vector<std::string> ignore(std::string_view why) const;

    SessionSettings settings_;
    SimulatedBms& bms_;
    const ActivityLog& log_;
    std::string last_bmc_ = "05F5E100";  // 100000000 until the PC sends its own
    bool password_requested_ = false;
};

}  // namespace bms_simulator
