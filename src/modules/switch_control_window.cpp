// The switch-output window: switches outputs on without limit, off, or on for a number of seconds,
// for the eight outputs shown as rows or for a typed number; reads and saves the module's address
// start number and the initial value of its analog/PWM output, and reads its software version.
//
//   newest layout  switch n: "B000" + 16 n as four digits; "FFFFFFFF" on, "00000000" off, else the
//                  on-time in ms. Settings and version are module register rows (link/register_rows.h).
//   older layout   switch n (two digits): n + "0001FE" on (with "FFFFFFFF", or the seconds), n +
//                  "0000FF" off; acknowledged by n + "AA". Address start number: the older
//                  start-number words (modules/older_start_number.h).
//
// The on, off and timed-on inputs are checked with a message box instead of error_flag. A switch
// acknowledgement marks the rows of its switch and, when it is the switch the typed-number box
// names as the reply arrives (an empty box names 0), that tab's feedback label.
#include <array>
#include <optional>

#include "app/language.h"
#include "app/program.h"
#include "app/window_description.h"
#include "link/register_rows.h"
#include "link/request_sender.h"
#include "modules/older_start_number.h"
#include "text/conversions.h"
#include "text/word_chars.h"

namespace bms {

namespace {

constexpr const char* window_name = "SwitchControlWindow";
constexpr const char* request_id = "09A20010";
constexpr const char* typed_input = "指定编号输入编辑框";
constexpr const char* typed_seconds = "指定编号开关设定时间编辑框";
constexpr const char* typed_feedback = "指定编号开关反馈信息标签";

bool newest_layout(const Program& p) { return p.release.at_least("20250101"); }
bool has_typed_number(const Program& p) { return p.release.at_least("20231206"); }

// The switch numbers of the eight rows, top to bottom.
std::array<int, 8> row_switches(const Program& p) {
    if (newest_layout(p)) return {0, 1, 2, 3, 4, 5, 6, 7};
    return {8, 1, 2, 3, 4, 5, 6, 7};
}

std::string row_control(int n, const char* what) { return "开关" + std::to_string(n) + what; }

// The accepted inputs of the release.
struct SwitchLimits {
    std::int64_t lowest_switch, highest_switch, longest_seconds;
};
SwitchLimits limits(const Program& p) {
    if (newest_layout(p)) return {0, 255, 4294967};
    return {1, 254, 86400};
}

void show_input_error_box(Program& p) {
    const bool chinese = is_chinese(p);
    if (p.release.at_most("20230819"))
        p.platform.message_box(chinese ? "开关开启时间需要设置为 1秒 ~ 86400秒之间，请检查！"
                                       : "The switch on time needs to be set between 1 second and 86400 seconds. "
                                         "Please check!",
                               chinese ? "错误" : "Error");
    else
        p.platform.message_box(chinese ? "请检查输入的数值！" : "Please check the entered values",
                               chinese ? "错误" : "Error");
}

std::optional<std::int64_t> checked_integer(const std::string& text, std::int64_t low, std::int64_t high) {
    if (!is_signed_integer_text(text) || !integer_text_in_range(text, low, high)) return std::nullopt;
    return exact_integer_value(text);
}

// What the module is told for one switch.
enum class Command { on, off, on_for_time };

// Data words of a command to switch n; `seconds` for a timed on.
std::pair<std::string, std::string> command_words(const Program& p, int n, Command c, std::int64_t seconds) {
    if (newest_layout(p)) {
        const std::string word1 = "B000" + integer_to_hex4(16 * n);
        if (c == Command::on) return {word1, "FFFFFFFF"};
        if (c == Command::off) return {word1, "00000000"};
        return {word1, decimal_text_to_hex8(std::to_string(seconds * 1000))};
    }
    const std::string number = integer_to_hex2(n);
    if (c == Command::on) return {number + "0001FE", "FFFFFFFF"};
    if (c == Command::off) return {number + "0000FF", "FFFFFFFF"};
    return {number + "0001FE", decimal_text_to_hex8(std::to_string(seconds))};
}

// The seconds of a timed on from an edit box, or nullopt after the input-error box.
std::optional<std::int64_t> checked_seconds(Program& p, ui::Window& w, const std::string& box) {
    std::optional<std::int64_t> s = checked_integer(w.control(box).text(), 1, limits(p).longest_seconds);
    if (!s) show_input_error_box(p);
    return s;
}

void send_command(Program& p, ui::Control& feedback, int n, Command c, std::int64_t seconds) {
    const auto [word1, word2] = command_words(p, n, c, seconds);
    feedback.set_text("Wait");
    send_can_request(p, request_id, word1, word2);
}

void switch_row(Program& p, int n, Command c) {
    ui::Window* w = p.window(window_name);
    if (!w) return;
    std::int64_t seconds = 0;
    if (c == Command::on_for_time) {
        const auto s = checked_seconds(p, *w, row_control(n, "设定时间编辑框"));
        if (!s) return;
        seconds = *s;
    }
    send_command(p, w->control(row_control(n, "反馈信息标签")), n, c, seconds);
}

void switch_typed_number(Program& p, Command c) {
    ui::Window* w = p.window(window_name);
    if (!w) return;
    std::int64_t seconds = 0;
    if (c == Command::on_for_time) {
        const auto s = checked_seconds(p, *w, typed_seconds);
        if (!s) return;
        seconds = *s;
    }
    const SwitchLimits l = limits(p);
    const auto n = checked_integer(w->control(typed_input).text(), l.lowest_switch, l.highest_switch);
    if (!n) {
        show_input_error_box(p);
        return;
    }
    send_command(p, w->control(typed_feedback), static_cast<int>(*n), c, seconds);
}

constexpr RegisterRow register_rows[] = {
    {.function = '2', .number = 0, .value_label = "开关编号设置状态回应显示标签", .read_button = "读取开关编号按钮",
     .input = "开关编号设置输入编辑框", .save_button = "保存开关编号按钮", .save_routine = "save_switch_address_start",
     .rule = {.input = FieldInput::integer, .bytes = 1, .low = 0, .high = 255}},
    {.function = '2', .number = 1, .value_label = "模拟量或PWM初始值显示标签", .read_button = "读模拟量或PWM初始值按钮",
     .input = "模拟量或PWM初始值输入编辑框", .save_button = "保存模拟量或PWM初始值按钮",
     .save_routine = "save_switch_initial_output", .rule = {.input = FieldInput::integer, .bytes = 1, .low = 0, .high = 255}},
    {.function = '1', .number = 0, .value_label = "软件版本值显示标签", .read_button = "读取软件版本按钮",
     .shown_bytes = 4, .write_bit = WriteBit::not_examined},
};
constexpr RegisterTable registers{.window = window_name, .request_identifier = request_id,
                                  .reply_identifier = "09A20011", .rows = register_rows};

constexpr OlderStartNumber older_address_start{window_name, request_id, "开关编号设置状态回应显示标签",
                                               "开关编号设置输入编辑框"};

// "Done" into the typed-number tab's label when `matches` holds for the box's number as it reads now
// (decimal text to integer: an empty box reads 0), then into each row whose switch it holds for.
template <typename Matches>
void show_switch_done(Program& p, ui::Window& w, Matches matches) {
    if (has_typed_number(p) && matches(std::int64_t{decimal_text_to_int32(w.control(typed_input).text())}))
        w.control(typed_feedback).set_text("Done");
    for (int row : row_switches(p))
        if (matches(std::int64_t{row})) w.control(row_control(row, "反馈信息标签")).set_text("Done");
}

void decode_switch_reply(Program& p, const std::string& id, const std::string& word1, const std::string& word2) {
    ui::Window* w = p.window(window_name);
    if (!w) return;
    if (newest_layout(p)) {
        const RegisterReply reply = read_register_reply(word1);
        if (reply.function == '0') {
            // Switch n's on-time register is 16 n; the write flag and data word 2 are not examined.
            show_switch_done(p, *w, [&](std::int64_t n) { return static_cast<std::int64_t>(reply.number) == 16 * n; });
            return;
        }
        show_register_reply(p, registers, id, word1, word2);
        return;
    }
    // The older acknowledgement: the switch number in characters 1-2, "AA" in 3-4.
    if (word_chars(word1, 2, 2) == "AA") {
        const auto acknowledged = static_cast<std::int64_t>(hex_value(word_chars(word1, 0, 2)));
        show_switch_done(p, *w, [acknowledged](std::int64_t n) { return acknowledged == n; });
    }
    if (has_typed_number(p)) show_older_start_number_reply(p, older_address_start, word1, word2);
}

void install_switch_window(Program& program) {
    program.add_window_binder(window_name, [](Program& p, ui::Window& w) {
        for (int n : row_switches(p)) {
            w.control(row_control(n, "持续开_按钮")).on_click = [&p, n] { switch_row(p, n, Command::on); };
            w.control(row_control(n, "关闭_按钮")).on_click = [&p, n] { switch_row(p, n, Command::off); };
            w.control(row_control(n, "按时间开_按钮")).on_click = [&p, n] { switch_row(p, n, Command::on_for_time); };
            w.control(row_control(n, "设定时间编辑框"));
            w.control(row_control(n, "反馈信息标签"));
        }
        if (has_typed_number(p)) {
            w.control("指定编号开关持续开_按钮").on_click = [&p] { switch_typed_number(p, Command::on); };
            w.control("指定编号开关关闭_按钮").on_click = [&p] { switch_typed_number(p, Command::off); };
            w.control("指定编号开关按时间开_按钮").on_click = [&p] { switch_typed_number(p, Command::on_for_time); };
            w.control(typed_input);
            w.control(typed_seconds);
            w.control(typed_feedback);
        }
        if (has_typed_number(p) && !newest_layout(p)) {
            w.control("读取开关编号按钮").on_click = [&p] { read_older_start_number(p, older_address_start); };
            w.control("保存开关编号按钮").on_click = [&p] { save_older_start_number(p, older_address_start); };
        }
        w.on_created = [&p] { write_captions_in_current_language(p, window_name); };
    });
    if (newest_layout(program)) install_register_table(program, registers);
}

constexpr WindowDecoder decoders[] = {{"decode_switch_reply", decode_switch_reply}};

}  // namespace

BMS_WINDOW_DESCRIPTION(SwitchControlWindow) {
    static const WindowDescription d{
        .name = "SwitchControlWindow",
        .releases = {"20230817"},
        .caption_table = true,
        .open_button = "打开开关量控制窗口按钮",
        .centred_in = {"20230817", "20230819"},
        .language_place = 2,
        .language_in = {"20230817"},
        .shutdown_place = 6,
        .shutdown_in = {"20230817"},
        .decoders = decoders,
        .install = install_switch_window,
    };
    return d;
}

}  // namespace bms
