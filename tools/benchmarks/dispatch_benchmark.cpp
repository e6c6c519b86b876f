// Received lines per second through the whole receive path of a started program: the TCP client's
// data event in 4096-byte deliveries (or the serial port's byte events), line framing, counting,
// logging hooks, BMC number adoption, the identifier table and the registered decoders writing their
// labels. The mix is the one the plain Python decoder of the same protocol reads: run-status frames
// 09A10003 and 09A10004, cell frame 09A11201 (the cell view on, BIC 1) and parameter frame 09A10131.
//
//   bms-dispatch-benchmark [--lines_file=PATH] [Google Benchmark flags]
//
// --lines_file reads the lines from a file (compare_reference.sh writes the Python decoder's own).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/release.h"
#include "ui/headless/headless_platform.h"

namespace {

struct Lines {
    std::string bytes;
    std::int64_t count = 0;
};

// The same shapes in the same order as the Python decoder's generator; the 30-bit current word
// comes from a fixed linear congruential sequence.
Lines generated_lines(std::int64_t n) {
    Lines out;
    std::uint64_t seed = 1;
    char buf[64];
    for (std::int64_t k = 0; k < n; ++k) {
        switch (k % 4) {
            case 0:
                seed = seed * 6364136223846793005ull + 1442695040888963407ull;
                std::snprintf(buf, sizeof buf, "T,05F5E100,7,09A10003,%08X,43C80000,\r\n",
                              static_cast<unsigned>((seed >> 34) & 0x3FFFFFFFu));
                out.bytes += buf;
                break;
            case 1:
                out.bytes += "T,05F5E100,7,09A10004,7C050D48,0C80FB1E,\r\n";
                break;
            case 2:
                out.bytes += "T,05F5E100,7,09A11201,0CE40CE5,0CE60CE7,\r\n";
                break;
            default:
                out.bytes += "T,05F5E100,7,09A10131,01FFFFFF,424D0000,\r\n";
                break;
        }
    }
    out.count = n;
    return out;
}

Lines file_lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    Lines out;
    out.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    for (size_t at = out.bytes.find("\r\n"); at != std::string::npos; at = out.bytes.find("\r\n", at + 2)) ++out.count;
    return out;
}

// A started newest-release program with a direct TCP link open (or a serial link) and the cell view
// on, as a user watching BIC 1 has it.
class ConnectedProgram {
public:
    explicit ConnectedProgram(bool serial) {
        char tmpl[] = "/tmp/bms-bench-XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("no program directory");
        dir_ = tmpl;
        platform = std::make_unique<ui::HeadlessPlatform>(dir_);
        platform->add_tcp_server("bms.bench", 9000);
        platform->add_serial_port("COM1");
        program = std::make_unique<bms::Program>(*platform, bms::newest_release());
        program->start();
        ui::Window& w = program->main();
        w.control(serial ? "串口通信单选框" : "网络通信单选框").user_click();
        w.control("服务器地址编辑框").user_type("bms.bench");
        w.control("服务器端口编辑框").user_type("9000");
        w.control("BMC编号编辑框").user_type("100000000");
        w.control("网络模式选择框").user_select(1);
        w.control("串口号选择框").user_select(1);
        w.control("通信按钮").user_click();
        if (platform->open_link_description() == "none") throw std::runtime_error("the link did not open");
        deliver("T,05F5E100,7,09A10101,01FFFFFF,FFFFFFFF,\r\n", serial);
        w.control("读取单体信息选择框").user_click();
        if (!w.control("读取单体信息选择框").checked()) throw std::runtime_error("the cell view did not turn on");
    }
    ~ConnectedProgram() {
        program.reset();
        platform.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void deliver(const std::string& bytes, bool serial) {
        if (serial)
            platform->deliver_serial(bytes);
        else
            platform->deliver_tcp(bytes);
    }

    std::unique_ptr<ui::HeadlessPlatform> platform;
    std::unique_ptr<bms::Program> program;

private:
    std::string dir_;
};

// decoders false: the decoders and the cell drawing are taken out, leaving the receive path's own
// cost (framing, counting, BMC number, the identifier table, the cell store). debug_window: the debug
// message window is open, so every line is also kept in its 70-line receive log.
void run(benchmark::State& state, const Lines& lines, bool serial, bool decoders, bool debug_window) {
    constexpr size_t delivery_size = 4096;
    ConnectedProgram c(serial);
    if (debug_window) {
        c.program->main().control("Debug按钮").user_click();
        if (!c.program->window("DebugMessageWindow")) {
            state.SkipWithError("the debug message window did not open");
            return;
        }
    }
    if (!decoders) {
        c.program->frame_decoders = bms::FrameDecoders{};
        c.program->hooks.show_cell_balancing_flags = nullptr;
        c.program->hooks.show_cell_voltages = nullptr;
        c.program->hooks.show_cell_temperatures = nullptr;
    }
    const std::string& bytes = lines.bytes;
    const std::int64_t before = c.program->state.received_line_count;
    for (auto _ : state) {
        for (size_t at = 0; at < bytes.size(); at += delivery_size) c.deliver(bytes.substr(at, delivery_size), serial);
    }
    const std::int64_t received = c.program->state.received_line_count - before;
    if (received != lines.count * static_cast<std::int64_t>(state.iterations())) state.SkipWithError("lines were lost");
    state.SetItemsProcessed(received);
    state.counters["lines"] = static_cast<double>(lines.count);
}

}  // namespace

int main(int argc, char** argv) {
    std::string lines_file;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--lines_file=", 0) == 0)
            lines_file = arg.substr(13);
        else
            args.push_back(argv[i]);
    }
    Lines lines;
    try {
        lines = lines_file.empty() ? generated_lines(100000) : file_lines(lines_file);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    // Deliveries of 4096 bytes, as the Python decoder reads its stream.
    struct Variant {
        const char* name;
        bool serial;
        bool decoders;
        bool debug_window;
    };
    for (const Variant v : {Variant{"BM_TcpFramingAndDispatch", false, true, false},
                            Variant{"BM_SerialFramingAndDispatch", true, true, false},
                            Variant{"BM_TcpFramingAndDispatchWithoutDecoders", false, false, false},
                            Variant{"BM_TcpFramingAndDispatchDebugWindowOpen", false, true, true}})
        benchmark::RegisterBenchmark(v.name, [&lines, v](benchmark::State& s) {
            run(s, lines, v.serial, v.decoders, v.debug_window);
        })->Unit(benchmark::kMillisecond);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
