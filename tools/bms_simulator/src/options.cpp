/*
 * Turns the command line into an Options value or a message saying why it was refused. One pass
 * over the arguments checks and stores each value, then the rules that span several options are
 * checked, since those need the whole line and must not depend on argument order. The result
 * carries options only when everything passed; help and errors leave them empty and fill the
 * message instead. When an option is repeated, the later value replaces the earlier one.
 */
#include "options.h"

#include <cstdlib>
#include <string_view>

#include "wire_text.h"

namespace bms_simulator {

const char* usage_text() {
    return "usage: bms-simulator (--tcp PORT [--network remote|direct] | --serial DEVICE [--baud "
           "9600|115200])\n"
           "         [--password TEXT] [--ask-password] [--bmc DECIMAL] [--bics N] [--cells N]\n"
           "         [--sensors N] [--cell-mask HEX] [--sensor-mask HEX] [--fault-bits HEX]\n"
           "         [--warning-bits HEX] [--record FILE] [--port-file FILE] [--log]\n"
           "         [--no-module-frames]\n"
           "         [--flood RATE --flood-seconds S] [--exit-after SECONDS]\n";
}

namespace {

// Accepts plain decimal seconds above 0 and up to 1e7. The character check keeps out signs,
// exponents, spaces, "inf" and "nan", which strtod would take. Text such as "1.2.3" passes that
// check, but strtod stops at the second dot, so the comparison with the end of the string refuses
// it.
std::optional<double> parse_seconds(std::string_view text) {
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        if ((c < '0' || c > '9') && c != '.') return std::nullopt;
    }
    std::string copy(text);
    char* end = nullptr;
    double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || value <= 0 || value > 1e7) return std::nullopt;
    return value;
}

// Lower-case a to f are raised first, so "7f" and "7F" give the same mask. A value above `high` is
// refused, not truncated: with a limit of 0x7F, "80" fails.
std::optional<std::uint32_t> parse_hex_option(std::string_view text, std::uint32_t high) {
    std::string upper;
    for (char c : text) upper += (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c;
    auto value = parse_upper_hex(upper);
    if (!value || *value > high) return std::nullopt;
    return value;
}

}  // namespace

ParsedOptions parse_options(int argc, char** argv) {
    ParsedOptions parsed;
    Options options;
    bool network_given = false;
    bool baud_given = false;
    // Returns a copy of `parsed` with no options and `help` still false, which main reports on
    // stderr with exit code 2.
    auto fail = [&](std::string message) {
        parsed.options.reset();
        parsed.message = std::move(message);
        return parsed;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        // Help ends parsing at once, so later arguments are not looked at, while a bad option
        // before it is still reported. After an option that takes a value, as in "--tcp --help",
        // the word is consumed as that value.
        if (name == "--help" || name == "-h") {
            parsed.help = true;
            parsed.message = usage_text();
            return parsed;
        }
        if (name == "--ask-password") {
            options.ask_password = true;
            continue;
        }
        if (name == "--log") {
            options.log = true;
            continue;
        }
        if (name == "--no-module-frames") {
            options.module_frames = false;
            continue;
        }
        // The options without a value have been handled above, so whatever gets here needs a
        // following argument. An unknown word at the end of the line also lands here, hence the
        // double wording.
        if (i + 1 >= argc) return fail(std::string(name) + " needs a value (or is unknown)");
        const std::string_view value = argv[++i];
        const std::string bad = "bad value for " + std::string(name) + ": \"" + std::string(value) + "\"";
        if (name == "--tcp") {
            auto port = parse_decimal(value, 0, 65535);
            if (!port) return fail(bad);
            options.tcp_port = static_cast<int>(*port);
        } else if (name == "--serial") {
            if (value.empty()) return fail(bad);
            options.serial_device = std::string(value);
        } else if (name == "--network") {
            if (value != "remote" && value != "direct") return fail(bad);
            options.remote_network = value == "remote";
            network_given = true;
        } else if (name == "--baud") {
            if (value != "9600" && value != "115200") return fail(bad);
            options.baud = value == "9600" ? 9600 : 115200;
            baud_given = true;
        } else if (name == "--password") {
            // Eleven bytes is also the number of password slots that decode_password_groups reads.
            if (value.size() > 11) return fail(bad + " (at most 11 bytes)");
            options.password = std::string(value);
        } else if (name == "--bmc") {
            auto bmc = parse_decimal(value, 0, 0xFFFFFFFFULL);
            if (!bmc) return fail(bad);
            // The decimal number is kept as eight hexadecimal digits of text, so 256 becomes
            // "00000100".
            options.bmc_hex = to_hex(static_cast<std::uint32_t>(*bmc), 8);
        } else if (name == "--bics") {
            auto bics = parse_decimal(value, 0, 255);
            if (!bics) return fail(bad);
            options.pack.installed_bics = static_cast<int>(*bics);
        } else if (name == "--cells") {
            auto cells = parse_decimal(value, 0, 16);
            if (!cells) return fail(bad);
            options.pack.cells_per_bic = static_cast<int>(*cells);
        } else if (name == "--sensors") {
            auto sensors = parse_decimal(value, 0, 8);
            if (!sensors) return fail(bad);
            options.pack.sensors_per_bic = static_cast<int>(*sensors);
        } else if (name == "--cell-mask") {
            auto mask = parse_hex_option(value, 0x7FFF);
            if (!mask) return fail(bad);
            options.pack.cell_mask = static_cast<std::uint16_t>(*mask);
        } else if (name == "--sensor-mask") {
            auto mask = parse_hex_option(value, 0x7F);
            if (!mask) return fail(bad);
            options.pack.sensor_mask = static_cast<std::uint8_t>(*mask);
        } else if (name == "--fault-bits") {
            auto fault = parse_hex_option(value, 0xFF);
            if (!fault) return fail(bad);
            options.pack.fault_bits = static_cast<std::uint8_t>(*fault);
        } else if (name == "--warning-bits") {
            auto warning = parse_hex_option(value, 0xFF);
            if (!warning) return fail(bad);
            options.pack.warning_bits = static_cast<std::uint8_t>(*warning);
        } else if (name == "--record") {
            options.record_file = std::string(value);
        } else if (name == "--port-file") {
            options.port_file = std::string(value);
        } else if (name == "--flood") {
            auto rate = parse_decimal(value, 1, 1000000);
            if (!rate) return fail(bad);
            options.flood_rate = static_cast<unsigned long>(*rate);
        } else if (name == "--flood-seconds") {
            auto seconds = parse_decimal(value, 1, 3600);
            if (!seconds) return fail(bad);
            options.flood_seconds = static_cast<unsigned long>(*seconds);
        } else if (name == "--exit-after") {
            auto seconds = parse_seconds(value);
            if (!seconds) return fail(bad);
            options.exit_after = *seconds;
        } else {
            return fail("unknown option " + std::string(name));
        }
    }
    // The two has_value results are equal when both transports are given or neither is, and both
    // cases are refused.
    if (options.tcp_port.has_value() == options.serial_device.has_value()) {
        return fail("give exactly one of --tcp PORT and --serial DEVICE");
    }
    // Both parsers have a lower bound of 1, so 0 can only mean that the option was not given.
    if ((options.flood_rate == 0) != (options.flood_seconds == 0)) {
        return fail("--flood and --flood-seconds go together");
    }
    if (options.port_file && !options.tcp_port) return fail("--port-file needs --tcp");
    // remote_network and baud have defaults, so their values cannot show whether the option was
    // typed; the two flags record that.
    if (network_given && !options.tcp_port) return fail("--network needs --tcp");
    if (baud_given && !options.serial_device) return fail("--baud needs --serial");
    parsed.options = options;
    return parsed;
}

}  // namespace bms_simulator
