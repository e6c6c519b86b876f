// RadioSettingsWindow: the radio link's master and, through it, its slave: user number, group and
// channel of both, the range of CAN identifiers the master forwards, and both firmware versions.
// Requests go on 09A2000E, replies come on 09A2000F. The newest release uses the module register
// words (function 0 the master, 2 the slave's settings, 1 and 3 their firmware); the earlier ones
// their own item words (modules/older_radio_layout.h). Its texts are Chinese in both languages, so
// the language radios leave it as it is.
#include "app/program.h"
#include "app/window_description.h"
#include "link/register_rows.h"
#include "modules/radio_settings.h"
#include "text/conversions.h"
#include "ui/window.h"
#include "modules/older_radio_layout.h"

namespace bms {

namespace {

constexpr const char* newest_layout_from = "20250101";

constexpr RegisterRow register_row(const RadioSetting& s) {
    return setting_row(s.slave ? '2' : '0', s.number, s.value_label, s.read_button, s.input, s.save_button, s.rule);
}

// A forwarded identifier goes as the eight hexadecimal digits typed, upper-cased (the dispatcher
// compares identifiers as text), and must be a 29-bit CAN identifier.
std::optional<std::string> forwarded_identifier(Program&, const RegisterRow&, const std::string& typed) {
    if (hex_value(typed) > 0x1FFFFFFF) return std::nullopt;
    std::string upper = typed;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

constexpr FieldRule identifier_digits{.input = FieldInput::hex_digits, .bytes = 4};
constexpr ShownRule as_received{.shown = FieldShown::as_received};

constexpr RegisterRow identifier_row(std::uint32_t number, const char* label, const char* read, const char* input,
                                     const char* save) {
    return {.function = '0',
            .number = number,
            .value_label = label,
            .read_button = read,
            .input = input,
            .save_button = save,
            .rule = identifier_digits,
            .shown = as_received,
            .encode = forwarded_identifier};
}

constexpr RegisterRow rows[] = {
    register_row(radio_settings[0]),
    register_row(radio_settings[1]),
    register_row(radio_settings[2]),
    identifier_row(0x10, "开始CANID值显示标签", "读取开始CANID按钮", "开始CANID输入编辑框", "保存开始CANID按钮"),
    identifier_row(0x14, "结束CANID值显示标签", "读取结束CANID按钮", "结束CANID输入编辑框", "保存结束CANID按钮"),
    version_row('1', 0, "固件版本值显示标签", "读取固件版本值按钮"),
    register_row(radio_settings[3]),
    register_row(radio_settings[4]),
    register_row(radio_settings[5]),
    version_row('3', 0, "从机固件版本值显示标签", "读取从机固件版本值按钮"),
};

constexpr RegisterTable registers{.window = radio_window,
                                  .request_identifier = radio_request_identifier,
                                  .reply_identifier = radio_reply_identifier,
                                  .rows = rows};

void decode_radio_reply(Program& p, const std::string& identifier, const std::string& word1, const std::string& word2) {
    if (p.release.at_least(newest_layout_from))
        show_register_reply(p, registers, identifier, word1, word2);
    else
        show_older_radio_reply(p, identifier, word1, word2);
}
constexpr WindowDecoder decoders[] = {{"decode_radio_reply", decode_radio_reply}};

void install_radio_window(Program& p) {
    if (p.release.at_least(newest_layout_from))
        install_register_table(p, registers);
    else
        install_older_radio_layout(p);
    p.add_window_binder(radio_window, [](Program& p, ui::Window& w) {
        ui::Control& master_number = w.control("用户号输入编辑框");
        ui::Control& slave_number = w.control("从机_用户号输入编辑框");
        // Nothing is sent: the boxes only take the installation's number for a later save.
        w.control("复制主机编号按钮").on_click = [&p, &master_number] {
            master_number.set_text(p.main().control("BMC编号编辑框").text());
        };
        w.control("从机_复制无线主机编号按钮").on_click = [&master_number, &slave_number] {
            slave_number.set_text(master_number.text());
        };
    });
}

}  // namespace

BMS_WINDOW_DESCRIPTION(RadioSettingsWindow) {
    static const WindowDescription d{
        .name = radio_window,
        .releases = {"20231206"},
        .open_button = "打开24L01无线通信设置窗口按钮",
        .language_place = 6,
        .language_in = {"20231206"},
        .shutdown_place = 9,
        .shutdown_in = {"20231206"},
        .decoders = decoders,
        .install = install_radio_window,
    };
    return d;
}

}  // namespace bms
