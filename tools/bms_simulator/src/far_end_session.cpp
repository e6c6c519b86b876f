/*
 * Each received line is answered in one pass: answer_line checks its form, keeps its BMC field and
 * hands the remaining fields to the handler for its kind, which returns complete lines for the
 * caller to send. Two things carry over between lines: the last BMC field, which goes into later
 * answers, and whether the password was already asked for. CAN frames and passwords are judged by
 * the SimulatedBms that the session holds by reference, so it must outlive the session, as must
 * the log.
 */
#include "far_end_session.h"

#include "password_groups.h"
#include "wire_text.h"

namespace bms_simulator {

FarEndSession::FarEndSession(const SessionSettings& settings, SimulatedBms& bms,
                             const ActivityLog& log)
    : settings_(settings), bms_(bms), log_(log) {}

std::string FarEndSession::bmc_field() const {
    return settings_.fixed_bmc ? *settings_.fixed_bmc : last_bmc_;
}

// An empty field is left out together with its comma: kind "B" gives "T,05F5E100,B," while "D"
// with "1" gives "T,05F5E100,D,1,", each with CR LF.
std::string FarEndSession::control_line(std::string_view kind, std::string_view field) const {
    std::string line = "T," + bmc_field() + "," + std::string(kind) + ",";
    if (!field.empty()) line += std::string(field) + ",";
    return line + "\r\n";
}

std::string FarEndSession::frame_line(const CanFrame& frame,
                                      std::optional<unsigned long long> sequence) const {
    std::string line = "T," + bmc_field() + ",7," + frame.identifier + "," + frame.word1 + "," +
                       frame.word2 + ",";
    if (sequence) line += std::to_string(*sequence) + ",";
    return line + "\r\n";
}

std::vector<std::string> FarEndSession::open() {
    if (!settings_.ask_password_on_open) return {};
    // Set here so that the first hello is not followed by a second "B".
    password_requested_ = true;
    log_.note("asking for the password");
    return {control_line("B")};
}

// Returns no lines, so a handler can log the reason and stay silent in one return statement.
std::vector<std::string> FarEndSession::ignore(std::string_view why) const {
    log_.note("ignored: " + std::string(why));
    return {};
}

std::vector<std::string> FarEndSession::answer_line(std::string_view line, double seconds) {
    // Form: "T," BMC "," kind "," fields each followed by "," then CR LF.
    if (line.empty() || line.back() != '\r') return ignore("line does not end with CR LF");
    // The comma after the last field leaves an empty piece at the end: "T,05F5E100,S1," splits
    // into four, the fewest accepted, and leaves no data fields.
    const std::vector<std::string_view> fields = split_at_commas(line.substr(0, line.size() - 1));
    if (fields.size() < 4 || !fields.back().empty()) {
        return ignore("line is not \"T,<bmc>,<kind>,\" with every field followed by a comma");
    }
    if (fields[0] != "T") return ignore("first field is not T");
    if (!is_upper_hex(fields[1], 8)) {
        return ignore("BMC field is not 8 upper-case hexadecimal digits");
    }
    std::string_view kind = fields[2];
    // A lone "S" is not a marker, as removing it would leave no kind.
    const bool marked = kind.size() > 1 && kind[0] == 'S';
    if (marked) kind.remove_prefix(1);
    // A marker that doesn't fit the mode is only logged; the line is still answered.
    if (marked != settings_.remote_network) {
        log_.note(marked ? "note: S marker outside Remote network mode"
                         : "note: no S marker in Remote network mode");
    }
    // Kept before the handlers run, so the answer already carries this line's BMC unless a fixed
    // one is set. A line of unknown kind updates it too.
    last_bmc_ = std::string(fields[1]);
    // These are views into the received line, so handlers copy what they keep.
    const std::vector<std::string_view> data(fields.begin() + 3, fields.end() - 1);

    if (kind == "1") return answer_hello(data);
    if (kind == "5") return answer_poll(data, seconds);
    if (kind == "6") return answer_can_request(data, seconds);
    if (kind == "C") return answer_password(data);
    if (kind == "E") return answer_password_change(data);
    if (kind == "2") return ignore("answer to a hello (the simulator sends none)");
    return ignore("unknown line kind \"" + std::string(fields[2]) + "\"");
}

std::vector<std::string> FarEndSession::answer_hello(const std::vector<std::string_view>& data) {
    if (!data.empty()) return ignore("hello line with further fields");
    std::vector<std::string> lines = {control_line("S2")};
    // Only the first hello adds "B"; later ones get "S2" alone.
    if (!password_requested_) {
        password_requested_ = true;
        log_.note("hello answered, asking for the password");
        lines.push_back(control_line("B"));
    }
    return lines;
}

std::vector<std::string> FarEndSession::answer_poll(const std::vector<std::string_view>& data,
                                                    double seconds) {
    if (!data.empty()) return ignore("status poll with further fields");
    std::vector<std::string> lines;
    for (const CanFrame& frame : bms_.run_status_frames(seconds)) lines.push_back(frame_line(frame));
    return lines;
}

std::vector<std::string> FarEndSession::answer_can_request(
    const std::vector<std::string_view>& data, double seconds) {
    if (data.size() != 3) return ignore("CAN request without exactly identifier, word 1, word 2");
    for (std::string_view field : data) {
        if (!is_upper_hex(field, 8)) {
            return ignore("CAN field \"" + std::string(field) +
                          "\" is not 8 upper-case hexadecimal digits");
        }
    }
    const CanFrame request{std::string(data[0]), std::string(data[1]), std::string(data[2])};
    std::string note;
    const std::vector<CanFrame> frames = bms_.answer_request(request, seconds, note);
    // No frames means the request gets no answer, and the note filled in by the BMS becomes the
    // logged reason.
    if (frames.empty()) return ignore(note);
    log_.note(note);
    std::vector<std::string> lines;
    for (const CanFrame& frame : frames) lines.push_back(frame_line(frame));
    return lines;
}

std::vector<std::string> FarEndSession::answer_password(const std::vector<std::string_view>& data) {
    // Unlike other malformed lines, a bad password line is answered, with "0", so the PC sees a
    // refusal rather than silence.
    if (data.size() != 3) {
        log_.note("password line without exactly three groups: refused");
        return {control_line("D", "0")};
    }
    const DecodedPassword decoded = decode_password_groups(data[0], data[1], data[2]);
    if (!decoded.valid) {
        log_.note("password refused: " + decoded.problem);
        return {control_line("D", "0")};
    }
    const bool accepted = bms_.password_matches(decoded.password);
    log_.note(accepted ? "password accepted" : "password refused: wrong password");
    return {control_line("D", accepted ? "1" : "0")};
}

std::vector<std::string> FarEndSession::answer_password_change(
    const std::vector<std::string_view>& data) {
    if (data.size() != 3) {
        log_.note("password change without exactly three groups: refused");
        return {control_line("F", "0")};
    }
    const DecodedPassword decoded = decode_password_groups(data[0], data[1], data[2]);
    if (!decoded.valid) {
        log_.note("password change refused: " + decoded.problem);
        return {control_line("F", "0")};
    }
    bms_.set_password(decoded.password);
    // Logs the length only, which keeps the new password out of the log.
    log_.note("password changed (" + std::to_string(decoded.password.size()) + " bytes)");
    return {control_line("F", "1")};
}

}  // namespace bms_simulator
