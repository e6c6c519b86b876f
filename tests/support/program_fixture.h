#pragma once
// A started program on the headless platform, for unit tests of handlers and decoders: a fresh
// program directory, MainWindow open, and (on request) a direct TCP link the sent lines go out on.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/release.h"
#include "ui/headless/headless_platform.h"

namespace bms::testing {

class StartedProgram {
public:
    explicit StartedProgram(const char* version = "20250101") {
        char tmpl[] = "/tmp/bms-unit-XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("no program directory");
        dir_ = tmpl;
        platform = std::make_unique<ui::HeadlessPlatform>(dir_);
        const Release* release = find_release(version);
        if (!release) throw std::runtime_error("unknown release");
        program = std::make_unique<Program>(*platform, *release);
        program->start();
    }
    ~StartedProgram() {
        program.reset();
        platform.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    Program& p() { return *program; }
    ui::Control& control(const std::string& name) { return program->main().control(name); }

    // The link as a press of the communication button leaves it in "Direct network" mode, without
    // depending on that button's handler: lines leave on the TCP client as they are built.
    void open_direct_link() {
        platform->add_tcp_server("bms.test", 9000);
        program->tcp = platform->make_tcp_client();
        ASSERT_TRUE(program->tcp->connect("bms.test", 9000));
        control("网络通信单选框").set_checked(true);
        control("网络模式选择框").set_index(1);
        control("BMC编号编辑框").set_text("100000000");
        control("通信按钮").set_text("停止");
        program->state.link_open = 1;
    }

    // The lines sent since the last call, and forgets them.
    std::vector<std::string> take_sent() {
        std::vector<std::string> lines;
        for (const auto& s : platform->sent) lines.push_back(s.bytes);
        platform->sent.clear();
        return lines;
    }

    // Runs a decoder by its routine name, as the dispatcher does; fails the test when none is registered.
    void decode(const std::string& decoder, const std::string& identifier, const std::string& word1,
                const std::string& word2 = "FFFFFFFF") {
        const FrameDecoder* d = program->frame_decoders.find(decoder);
        ASSERT_NE(d, nullptr) << "no decoder " << decoder;
        (*d)(*program, identifier, word1, word2);
    }

    std::unique_ptr<ui::HeadlessPlatform> platform;
    std::unique_ptr<Program> program;

private:
    std::string dir_;
};

// The line send_can_request builds for the BMC number 100000000.
inline std::string can_line(const std::string& identifier, const std::string& word1, const std::string& word2) {
    return "T,05F5E100,6," + identifier + "," + word1 + "," + word2 + ",\r\n";
}

}  // namespace bms::testing
