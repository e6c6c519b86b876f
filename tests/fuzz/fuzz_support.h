#pragma once
// What the fuzz targets share: a program directory per process, a started program on the headless
// platform, and a failed property that stops the run with what was expected.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/program.h"
#include "app/release.h"
#include "ui/headless/headless_platform.h"

namespace bms::fuzz {

// One empty directory for this process, emptied again before every input and removed at exit.
inline const std::string& program_directory() {
    struct Directory {
        Directory() {
            char tmpl[] = "/tmp/bms-fuzz-XXXXXX";
            if (!mkdtemp(tmpl)) abort();
            path = tmpl;
        }
        ~Directory() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
        std::string path;
    };
    static const Directory dir;
    return dir.path;
}

inline void empty_program_directory() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(program_directory(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

inline std::string escaped(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// A property that does not hold: print both sides and stop (libFuzzer keeps the input).
[[noreturn]] inline void property_failed(const char* what, std::string_view expected, std::string_view actual) {
    std::fprintf(stderr, "property failed: %s\n  expected: \"%s\"\n  actual:   \"%s\"\n", what,
                 escaped(expected).c_str(), escaped(actual).c_str());
    abort();
}

inline void expect_equal(const char* what, std::string_view expected, std::string_view actual) {
    if (expected != actual) property_failed(what, expected, actual);
}

// A release chosen by a byte of the input.
inline const Release& release_from(std::uint8_t byte) {
    const auto& all = all_releases();
    return all[byte % all.size()];
}

// The program on the headless platform in the per-process directory, started.
struct StartedProgram {
    explicit StartedProgram(const Release& release)
        : platform(std::make_unique<ui::HeadlessPlatform>(program_directory())),
          program(std::make_unique<Program>(*platform, release)) {
        program->start();
    }
    ~StartedProgram() {
        program.reset();
        platform.reset();
    }
    std::string state(const std::string& name) const {
        std::string value;
        return program->read_state_value(name, value) ? value : "(no state value " + name + ")";
    }
    std::unique_ptr<ui::HeadlessPlatform> platform;
    std::unique_ptr<Program> program;
};

}  // namespace bms::fuzz
