// The serial and TCP receive paths with the dispatcher on a started program: whatever bytes arrive,
// in whatever pieces, the lines handed to the dispatcher are those a plain framer cuts from the whole
// stream, in order, and each is counted once.
//
// Input: byte 0 chooses the path (bit 0: TCP) and the release, byte 1 seeds the piece sizes, the
// rest is the stream. No link is configured, so a line that presses the communication button
// ("D,0") finds no port to open and the buffers are never cleared by an open. One program per
// release serves every input (a start-up costs more than many inputs); each input starts with
// empty line buffers.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "link/line_receiver.h"

namespace {

using bms::received_line_limit;

// Serial: LF ends a line; CR and NUL are dropped; a line longer than the limit is dropped whole;
// a line is handed on with CR LF.
std::vector<std::string> serial_lines(std::string_view stream) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : stream) {
        if (c == '\n') {
            if (line.size() <= received_line_limit) lines.push_back(line + "\r\n");
            line.clear();
        } else if (c != '\r' && c != '\0') {
            line += c;
        }
    }
    return lines;
}

// TCP: NUL bytes are dropped; CR LF ends a line, which is handed on with its CR; a line longer
// than the limit (CR not counted) is dropped whole.
std::vector<std::string> tcp_lines(std::string_view stream) {
    std::string text;
    for (char c : stream)
        if (c != '\0') text += c;
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        if (end - start <= received_line_limit) lines.push_back(text.substr(start, end - start) + "\r");
        start = end + 2;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool tcp = data[0] & 1;
    std::uint32_t seed = data[1];
    const std::string_view stream(reinterpret_cast<const char*>(data + 2), size - 2);

    static std::map<const bms::Release*, std::unique_ptr<bms::fuzz::StartedProgram>> programs;
    const bms::Release& release = bms::fuzz::release_from(data[0] >> 1);
    std::unique_ptr<bms::fuzz::StartedProgram>& slot = programs[&release];
    if (!slot) slot = std::make_unique<bms::fuzz::StartedProgram>(release);
    bms::fuzz::StartedProgram& run = *slot;
    bms::Program& p = *run.program;
    bms::clear_line_buffers(p);
    const std::uint64_t count_before = p.state.received_line_count;
    std::vector<std::string> dispatched;
    auto log_line = p.hooks.log_received_line;
    p.hooks.log_received_line = [&dispatched, log_line](const std::string& line) {
        dispatched.push_back(line);
        if (log_line) log_line(line);
    };
    struct Restore {
        bms::Program& p;
        std::function<void(const std::string&)> log_line;
        ~Restore() { p.hooks.log_received_line = log_line; }
    } restore{p, log_line};

    // Pieces of 1 to 64 bytes, with some virtual time between them for the timers.
    for (size_t at = 0; at < stream.size();) {
        seed = seed * 1103515245u + 12345u;
        const size_t piece = std::min<size_t>(1 + (seed >> 16) % 64, stream.size() - at);
        const std::string_view bytes = stream.substr(at, piece);
        if (tcp) bms::receive_tcp_data(p, bytes);
        else
            for (char c : bytes) bms::receive_serial_byte(p, static_cast<unsigned char>(c));
        at += piece;
        run.platform->advance((seed >> 8) % 150);
    }

    const std::vector<std::string> expected = tcp ? tcp_lines(stream) : serial_lines(stream);
    const size_t n = std::min(expected.size(), dispatched.size());
    for (size_t i = 0; i < n; ++i) bms::fuzz::expect_equal("dispatched line", expected[i], dispatched[i]);
    bms::fuzz::expect_equal("lines dispatched", std::to_string(expected.size()), std::to_string(dispatched.size()));
    bms::fuzz::expect_equal("lines counted", std::to_string(expected.size()),
                            std::to_string(p.state.received_line_count - count_before));
    return 0;
}
