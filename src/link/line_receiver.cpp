#include "link/line_receiver.h"

#include <charconv>
#include <string>
#include <vector>

#include "app/language.h"
#include "app/program.h"
#include "link/dispatcher.h"

namespace bms {

namespace {

void log_overflow(Program& p, bool serial) {
    const std::string limit = std::to_string(received_line_limit);
    std::string text;
    if (is_english(p))
        text = std::string(serial ? "Serial port" : "Network") + ": a received line longer than " + limit +
               " bytes was discarded.\r\n";
    else
        text = std::string(serial ? "串口" : "网络") + "：接收到的一行超过" + limit + "字节，已丢弃。\r\n";
    call_hook(p.hooks.log_message, text);
}

// What stays of a dropped TCP line: a last CR may be the first half of the line end it waits for.
void keep_possible_line_end(std::string& buffer) {
    const bool cr = !buffer.empty() && buffer.back() == '\r';
    buffer.assign(cr ? "\r" : "");
}

// The main window's received-line counter, looked up once per window.
struct CounterLabel {
    explicit CounterLabel(ui::Window& w) : label(w.control("接收计数标签")) {}
    ui::Control& label;
};

void count_without_showing(Program& p) {
    p.state.received_line_count += 1;
    p.state.rx_blink = 1;
}

void show_received_line_count(Program& p) {
    if (ui::Window* w = p.main_window()) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, p.state.received_line_count).ptr;
        w->part<CounterLabel>().label.set_text(std::string_view(digits, static_cast<size_t>(end - digits)));
    }
}

struct LineRange {
    size_t start;
    size_t length;  // up to and including the CR
};

// Finds the complete lines of text (each ending with its CR; the LF is dropped) and leaves what
// follows the last line end in the TCP buffer. A line longer than the bound is dropped whether it came
// in one delivery or in pieces.
void cut_tcp_lines(Program& p, const std::string& text, std::vector<LineRange>& lines) {
    auto& s = p.state;
    size_t start = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        if (s.tcp_line_overflow)
            s.tcp_line_overflow = false;  // the end of a dropped line
        else if (end - start > received_line_limit)
            log_overflow(p, false);
        else
            lines.push_back({start, end + 1 - start});
        start = end + 2;
    }
    std::string& buffer = s.tcp_line_buffer;
    buffer.assign(text, start, std::string::npos);
    if (s.tcp_line_overflow) {
        keep_possible_line_end(buffer);
        return;
    }
    const size_t partial = buffer.size() - (!buffer.empty() && buffer.back() == '\r' ? 1 : 0);
    if (partial > received_line_limit) {
        s.tcp_line_overflow = true;
        keep_possible_line_end(buffer);
        log_overflow(p, false);
    }
}

}  // namespace

void count_received_line(Program& p) {
    count_without_showing(p);
    show_received_line_count(p);
}

void receive_serial_byte(Program& p, unsigned char byte) {
    auto& s = p.state;
    if (byte == '\n') {
        if (s.serial_line_overflow) {
            s.serial_line_overflow = false;
            return;
        }
        // Taken out before the dispatch, so bytes handled inside it start the next line.
        std::string line = s.serial_line_buffer + "\r\n";
        s.serial_line_buffer.clear();
        count_received_line(p);
        dispatch_received_line(p, line);
        return;
    }
    if (byte == '\r' || byte == 0 || s.serial_line_overflow) return;
    if (s.serial_line_buffer.size() >= received_line_limit) {
        s.serial_line_overflow = true;
        s.serial_line_buffer.clear();
        log_overflow(p, true);
        return;
    }
    s.serial_line_buffer.push_back(static_cast<char>(byte));
}

void receive_tcp_data(Program& p, std::string_view bytes) {
    auto& s = p.state;
    // NUL bytes are dropped one by one; the lines after them are kept.
    for (size_t start = 0;;) {
        const size_t nul = bytes.find('\0', start);
        s.tcp_line_buffer.append(bytes.substr(start, nul == std::string_view::npos ? nul : nul - start));
        if (nul == std::string_view::npos) break;
        start = nul + 1;
    }
    // The partial line goes back to the buffer before any line is dispatched, so an open of the link
    // inside a dispatch drops it while the complete lines still follow.
    const std::string text = std::move(s.tcp_line_buffer);
    std::vector<LineRange> lines;
    cut_tcp_lines(p, text, lines);

    // A delivery that arrives while an earlier one is being dispatched queues its lines behind the
    // earlier ones; the outer call dispatches them in arrival order.
    if (s.tcp_lines_dispatching) {
        for (const LineRange& r : lines) s.tcp_lines_waiting.emplace_back(text, r.start, r.length);
        return;
    }
    if (lines.empty()) return;
    s.tcp_lines_dispatching = true;
    // The counter's label shows the count once the delivery is through (also when a handler
    // throws): every line still counts one by one, as the logs number them.
    struct Finish {
        Program& p;
        ~Finish() {
            p.state.tcp_lines_dispatching = false;
            show_received_line_count(p);
        }
    } finish{p};
    std::string line;
    for (const LineRange& r : lines) {
        line.assign(text, r.start, r.length);
        dispatch_received_line(p, line);
        count_without_showing(p);
    }
    while (!s.tcp_lines_waiting.empty()) {
        line = std::move(s.tcp_lines_waiting.front());
        s.tcp_lines_waiting.pop_front();
        dispatch_received_line(p, line);
        count_without_showing(p);
    }
}

void clear_line_buffers(Program& p) {
    auto& s = p.state;
    s.serial_line_buffer.clear();
    s.tcp_line_buffer.clear();
    s.serial_line_overflow = false;
    s.tcp_line_overflow = false;
}

}  // namespace bms
