#include "link/dispatcher.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "app/program.h"
#include "link/frame_routes.h"
#include "link/link_control.h"
#include "link/request_sender.h"
#include "text/conversions.h"
#include "text/word_chars.h"

namespace bms {

namespace {

// The main window's controls that received lines write, looked up once per window.
struct ReceiveControls {
    explicit ReceiveControls(ui::Window& w)
        : bmc_box(w.control("BMC编号编辑框")),
          cell_info_box(w.control("读取单体信息选择框")),
          returned_bic_number(w.control("实时返回的BIC编号标签")),
          bic_circuit_temperature(w.control("实时返回的BIC电路温度标签")) {}
    ui::Control& bmc_box;
    ui::Control& cell_info_box;
    ui::Control& returned_bic_number;
    ui::Control& bic_circuit_temperature;
    // The BMC number field the box was last set from, and the box's revision just after: while that
    // revision holds, the box shows that field's number.
    std::string shown_bmc_field;
    std::uint64_t bmc_box_revision = ~std::uint64_t{0};
};

// Every line of a session carries the same BMC number: it is converted again only when it differs.
void show_bmc_number(ReceiveControls& c, std::string_view field) {
    if (c.bmc_box.revision() == c.bmc_box_revision && field == c.shown_bmc_field) return;
    c.bmc_box.set_text(std::to_string(hex_value(field)));
    c.shown_bmc_field.assign(field);
    c.bmc_box_revision = c.bmc_box.revision();
}

// Whether two characters are integer_to_hex2(value): the low byte in upper-case digits.
bool is_hex2_of(std::string_view two, int value) {
    constexpr char digits[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned>(value) & 0xFFu;
    return two.size() == 2 && two[0] == digits[byte >> 4] && two[1] == digits[byte & 0xFu];
}

int signed_byte(std::string_view text) {
    return decimal_text_to_int32(hex_signed_byte_text(text));
}

void complete_summary_set(Program& p, ReleaseRank rank) {
    auto& f = p.state.summary_frame_received;
    // Only the newest release knows frame 6; there it may stand in for frame 5.
    const bool complete = rank >= ReleaseRank::r20250101 ? f[0] && f[1] && f[2] && f[3] && (f[4] || f[5])
                                                         : f[0] && f[1] && f[2] && f[3] && f[4];
    if (!complete) return;
    p.state.summary_set_complete = 1;
    f.fill(0);
}

void show_reported_capacities(Program& p, std::string_view word1, std::string_view word2) {
    ui::Window& w = p.main();
    w.control("对外报告充电剩余容量显示标签").set_text(format_3_decimals(hex_float(word1)));
    w.control("对外报告放电剩余容量显示标签").set_text(format_3_decimals(hex_float(word2)));
}

// The answer to one cell-information request of the selected BIC: frame 1 the counts, balancing,
// circuit temperature and a channel mask; frames 2-5 four cell voltages each; frames 6-7 four sensor
// temperatures each.
void store_cell_frame(Program& p, std::string_view id, std::string_view word1, std::string_view word2) {
    const ReceiveControls& c = p.main().part<ReceiveControls>();
    auto& s = p.state;
    if (!c.cell_info_box.checked()) return;
    if (id.size() < 2 || !is_hex2_of(id.substr(id.size() - 2), s.planned_bic_number)) return;
    const char k = id.size() > 5 ? id[5] : '\0';
    if (k == '1') {
        c.returned_bic_number.set_text(std::to_string(hex_value(word_chars(id, 6, 2))));
        s.shown_bic_cell_count = static_cast<int>(hex_value(word_chars(word1, 0, 2)));
        s.shown_bic_sensor_count = static_cast<int>(hex_value(word_chars(word1, 2, 2)));
        call_hook(p.hooks.show_cell_balancing_flags, std::to_string(hex_value(word_chars(word1, 4, 4))));
        s.balance_frame_seen = 1;
        c.bic_circuit_temperature.set_text(hex_signed_byte_text(word_chars(word2, 0, 2)));
        // The two oldest releases send no status word.
        if (p.release.has_channel_masks()) {
            const auto m = static_cast<std::uint32_t>(hex_value(word_chars(word2, 4, 4)));
            if (m & 0x8000u)
                s.voltage_channel_mask = m & 0x7FFFu;
            else
                s.temperature_channel_mask = m & 0x7Fu;
        }
        return;
    }
    if (k >= '2' && k <= '5') {
        CellGroupSlot& slot = s.cell_group_slots[static_cast<size_t>(k - '2')];
        slot.values = {
            static_cast<int>(hex_value(word_chars(word1, 0, 4))), static_cast<int>(hex_value(word_chars(word1, 4, 4))),
            static_cast<int>(hex_value(word_chars(word2, 0, 4))), static_cast<int>(hex_value(word_chars(word2, 4, 4)))};
        call_hook(p.hooks.show_cell_voltages);
        slot.highlight = true;
        return;
    }
    if (k == '6' || k == '7') {
        CellGroupSlot& slot = s.cell_group_slots[k == '6' ? 4 : 5];
        slot.values = {signed_byte(word_chars(word1, 0, 2)), signed_byte(word_chars(word1, 4, 2)),
                       signed_byte(word_chars(word2, 0, 2)), signed_byte(word_chars(word2, 4, 2))};
        call_hook(p.hooks.show_cell_temperatures);
        slot.highlight = true;
    }
}

void run_inline_step(Program& p, ReleaseRank rank, InlineStep step, const std::string& id, const std::string& word1,
                     const std::string& word2) {
    switch (step) {
        case InlineStep::none:
            return;
        case InlineStep::summary_test:
            return complete_summary_set(p, rank);
        case InlineStep::reported_capacities:
            return show_reported_capacities(p, word1, word2);
        case InlineStep::bmc_firmware_version:
            p.main().control("BMC主机版本显示").set_text(std::to_string(hex_value(word_chars(word1, 0, 8))));
            return;
        case InlineStep::thermistor_type:
            p.main().control("热敏电阻类型显示标签").set_text(std::to_string(hex_value(word_chars(word1, 0, 2))));
            return;
        case InlineStep::cell_frame:
            return store_cell_frame(p, id, word1, word2);
        case InlineStep::hcm_status_seen:
            p.state.hcm_report_age_seconds = 0;
            p.state.hcm_message_seen = 1;
            return;
    }
}

void handle_password_verdict(Program& p, std::string_view verdict) {
    if (verdict == "0") {
        p.state.error_flag = 1;
        call_hook(p.hooks.log_message, std::string("Password error!"));
        toggle_connection(p);
    } else if (verdict == "1") {
        p.state.remote_password_accepted = 1;
    }
}

void handle_password_change_verdict(Program& p, std::string_view verdict) {
    ui::Control& label = p.main().control("修改密码状态标签");
    if (verdict != "0") {
        label.set_text("Done");
        // The user reconnects with the new password.
        toggle_connection(p);
        return;
    }
    p.state.error_flag = 1;
    call_hook(p.hooks.log_message, std::string("Failed to change the password!"));
    label.set_text("Error");
}

}  // namespace

namespace {

// Byte i of the result is 0x80 where byte i of word is a comma, else 0 (exact, no carries across).
constexpr std::uint64_t comma_bytes(std::uint64_t word) {
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    const std::uint64_t t = word ^ 0x2C2C2C2C2C2C2C2Cull;
    return ~(((t & low7) + low7) | t | low7);
}

// The usual CAN frame line "T,<8>,7,<8>,<8>,<8>," has its six first commas at fixed places: the
// first 40 bytes are checked for exactly those commas at once, word by word.
constexpr size_t fixed_comma_at[ReceivedFields::kept] = {1, 10, 12, 21, 30, 39};
constexpr size_t fixed_span = 40;
constexpr auto fixed_comma_words = [] {
    std::array<std::uint64_t, fixed_span / 8> words{};
    for (size_t at : fixed_comma_at) words[at / 8] |= std::uint64_t{0x80} << (8 * (at % 8));
    return words;
}();

bool has_fixed_commas(std::string_view line) {
    static_assert(std::endian::native == std::endian::little);
    if (line.size() < fixed_span) return false;
    std::uint64_t differ = 0;
    for (size_t w = 0; w < fixed_comma_words.size(); ++w) {
        std::uint64_t word;
        std::memcpy(&word, line.data() + 8 * w, 8);
        differ |= comma_bytes(word) ^ fixed_comma_words[w];
    }
    return differ == 0;
}

}  // namespace

ReceivedFields::ReceivedFields(std::string_view line) {
    if (has_fixed_commas(line)) {
        size_t start = 0;
        for (size_t at : fixed_comma_at) {
            pieces_[count_++] = line.substr(start, at - start);
            start = at + 1;
        }
        return;
    }
    size_t start = 0;
    while (count_ < kept) {
        const size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            pieces_[count_++] = line.substr(start);  // the line-end piece
            break;
        }
        pieces_[count_++] = line.substr(start, comma - start);
        start = comma + 1;
    }
}

std::string_view ReceivedFields::field(int n) const {
    if (n < 1 || n > kept) return {};
    return n <= count_ ? pieces_[n - 1] : std::string_view("0");
}

namespace {

// What routing needs of the program's release, derived once per Program: its rank in the table, the
// window each entry needs, and the table's matches of the identifiers received last.
struct FrameRouting {
    explicit FrameRouting(Program& p) : rank(release_rank(p.release)), windows(route_windows(p.release)) {}
    ReleaseRank rank;
    std::vector<std::string_view> windows;
    RouteMemo memo;
};

}  // namespace

void route_can_frame(Program& p, const std::string& id, const std::string& word1, const std::string& word2) {
    FrameRouting& routing = p.module_state<FrameRouting>();
    const ReleaseRank rank = routing.rank;
    const std::span<const FrameRoute> routes = frame_routes();
    p.state.last_frame_routes.clear();
    routing.memo.matching(PackedIdentifier(id), rank).for_each([&](std::size_t i) {
        const FrameRoute& route = routes[i];
        const std::string_view window = routing.windows[i];
        if (!window.empty() && !p.window_exists(window)) return;
        p.state.last_frame_routes.push_back(static_cast<int>(i));
        if (route.summary_frame > 0) p.state.summary_frame_received[static_cast<size_t>(route.summary_frame - 1)] = 1;
        if (!route.decoder.empty())
            if (const FrameDecoder* decoder = p.frame_decoders.for_route(i, route.decoder))
                (*decoder)(p, id, word1, word2);
        run_inline_step(p, rank, route.step, id, word1, word2);
    });
}

void dispatch_received_line(Program& p, const std::string& line) {
    call_hook(p.hooks.log_received_line, line);
    const ReceivedFields f(line);
    if (f.field(1) != "T") return;
    ui::Window* main = p.main_window();
    if (!main) return;
    // Every "T" line names the installation; a field that is not 1 to 8 hex digits reads as 0.
    show_bmc_number(main->part<ReceiveControls>(), f.field(2));

    const std::string_view kind = f.field(3);
    if (kind == "1") {
        // Field 2 goes back exactly as it came.
        send_line(p, "T," + std::string(f.field(2)) + ",2,1,\r\n");
    } else if (kind == "S2") {
        p.state.remote_hello_pending = 0;
    } else if (kind == "B") {
        call_hook(p.hooks.send_remote_password);
    } else if (kind == "D") {
        handle_password_verdict(p, f.field(4));
    } else if (kind == "F") {
        handle_password_change_verdict(p, f.field(4));
    } else if (kind == "7") {
        const std::string id(f.field(4)), word1(f.field(5)), word2(f.field(6));
        // The debug group's echo applies its own window condition per release.
        call_hook(p.hooks.show_debug_can_reply, id, word1, word2);
        route_can_frame(p, id, word1, word2);
    }
}

}  // namespace bms
