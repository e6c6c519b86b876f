/*
 * Builds CAN request lines and passes each finished line to the serial port or the TCP link, as
 * the radio buttons say. send_can_request applies the link condition and then hands over to
 * send_line, which picks the route, logs the line and sets the flag.
 */
#include "link/request_sender.h"

#include "app/program.h"
#include "text/conversions.h"

namespace bms {

std::string with_remote_marker(const std::string& line) {
    // The search starts at the third character, so an empty field 2 still gets its "S" ("T,,S2,").
    const size_t comma = line.size() > 2 ? line.find(',', 2) : std::string::npos;
    // A line without a second comma has no place for the marker and is returned unchanged.
    if (comma == std::string::npos) return line;
    return line.substr(0, comma + 1) + "S" + line.substr(comma + 1);
}

std::string bmc_number_field(const Program& p) {
    return decimal_text_to_hex8(p.main().control("BMC编号编辑框").text());
}

void send_can_request(Program& p, const std::string& identifier, const std::string& word1, const std::string& word2) {
    if (p.release.at_least("20230817") && p.state.link_open != 1) {
        p.state.error_flag = 1;
        return;
    }
    send_line(p, "T," + bmc_number_field(p) + ",6," + identifier + "," + word1 + "," + word2 + ",\r\n");
}

void send_line(Program& p, const std::string& line) {
    ui::Window& w = p.main();
    std::string sent = line;
    if (w.control("串口通信单选框").checked()) {
        if (p.serial) p.serial->write(sent);
    } else if (w.control("网络通信单选框").checked()) {
        const int mode = w.control("网络模式选择框").index();
        // The marked copy is also what gets logged: "T,05F5E100,6," appears as "T,05F5E100,S6,".
        if (mode == 0) sent = with_remote_marker(line);
        if ((mode == 0 || mode == 1) && p.tcp) p.tcp->send(sent);
    }
    call_hook(p.hooks.log_sent_line, sent);
    p.state.line_sent_flag = 1;
}

}  // namespace bms
