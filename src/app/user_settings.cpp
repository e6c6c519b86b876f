/*
 * Moves the connection settings and the language between MainWindow's controls and a one-line text
 * file. Loading converts the GBK text to UTF-8, splits it at commas and sets the controls by field
 * position; saving collects the same eight fields in the same order. Both directions need
 * MainWindow to exist. A field's position is its only identity, so any change to the order must be
 * made in both routines.
 */
#include "app/user_settings.h"

#include <cmath>

#include "app/language.h"
#include "app/password_obfuscation.h"
#include "app/program.h"
#include "text/conversions.h"
#include "text/gbk.h"

namespace bms {

std::vector<std::string> split_settings_fields(const std::string& text) {
    // The padding guarantees at least 14 fields, so the loader can index f[0] to f[7] without
    // checks. Empty text gives one empty field and thirteen "0"; "a,b" gives "a", "b" and thirteen
    // "0".
    const std::string padded = text + ",0,0,0,0,0,0,0,0,0,0,0,0,0,";
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t comma = padded.find(','); comma != std::string::npos; comma = padded.find(',', start)) {
        fields.push_back(padded.substr(start, comma - start));
        start = comma + 1;
    }
    return fields;
}

namespace {

// A combo index from a field: the number the text begins with, truncated toward zero. An index
// outside the item list falls back to item 0, the value of a first start.
int combo_index_from_field(Program& p, const std::string& field, ui::Control& combo) {
    const double v = decimal_text_to_double(field);
    const double truncated = std::trunc(v);
    const int count = static_cast<int>(combo.items().size());
    // Written as a negated range test so that a NaN would fail it too. "2.9" selects item 2, while
    // "-1", or "5" in a list of five, falls back to 0 with a diagnostic.
    if (!(truncated >= 0 && truncated < count)) {
        p.platform.diagnostic("bms_user.txt: item " + field + " of " + combo.name() + " does not exist; item 0 used");
        return 0;
    }
    return static_cast<int>(truncated);
}

}  // namespace

void load_user_settings(Program& p) {
    ui::Window& w = p.main();
    // A missing file reads as empty text, so the padding decides: empty server address, port "0",
    // English, first combo items and serial communication.
    const std::string text = gbk_to_utf8(p.platform.read_file(user_settings_file).value_or(""));
    const std::vector<std::string> f = split_settings_fields(text);

    w.control("服务器地址编辑框").set_text(f[0]);
    w.control("服务器端口编辑框").set_text(f[1]);
    const auto revealed = reveal_password(f[2]);
    // A field that is not in the stored form was written in plain text by an earlier release.
    w.control("远程密码编辑框").set_text(revealed ? gbk_to_utf8(*revealed) : f[2]);
    w.control("BMC编号编辑框").set_text(f[3]);

    // Only an exact "0" means English; any other text selects Chinese. Saving writes "1" when the
    // Chinese button is checked, which matches this.
    if (f[4] == "0") {
        w.control("英文单选框").set_checked(true);
        w.control("简体中文单选框").set_checked(false);
        call_hook(p.hooks.apply_english_language);
    } else {
        w.control("简体中文单选框").set_checked(true);
        w.control("英文单选框").set_checked(false);
        call_hook(p.hooks.apply_chinese_language);
    }

    ui::Control& port = w.control("串口号选择框");
    port.set_index(combo_index_from_field(p, f[5], port));
    ui::Control& mode = w.control("网络模式选择框");
    mode.set_index(combo_index_from_field(p, f[6], mode));

    const bool serial = f[7] == "0";
    w.control("串口通信单选框").set_checked(serial);
    w.control("网络通信单选框").set_checked(!serial);
}

void save_user_settings(Program& p) {
    ui::Window& w = p.main();
    // The order must match the indexes f[0] to f[7] in load_user_settings.
    const std::string fields[] = {
        w.control("服务器地址编辑框").text(),
        w.control("服务器端口编辑框").text(),
        obfuscate_password(utf8_to_gbk(w.control("远程密码编辑框").text())),
        w.control("BMC编号编辑框").text(),
        w.control("简体中文单选框").checked() ? "1" : "0",
        std::to_string(w.control("串口号选择框").index()),
        std::to_string(w.control("网络模式选择框").index()),
        w.control("串口通信单选框").checked() ? "0" : "1",
    };
    // Four names are enough for eight fields: the last four are "0", "1" or a plain integer and
    // can't contain a comma. A new free-text field beyond the fourth would need a name in both
    // lists.
    static const char* const field_names[] = {"server address", "port", "password", "BMC number"};
    static const char* const chinese_field_names[] = {"服务器地址", "端口", "密码", "BMC编号"};
    std::string line;
    for (size_t i = 0; i < std::size(fields); ++i) {
        if (fields[i].find(',') != std::string::npos) {
            const std::string why = std::string("Settings not saved: the ") + field_names[i] +
                                    " contains \",\", which the settings file cannot hold.\r\n";
            const std::string chinese_why =
                std::string("设置未保存：") + chinese_field_names[i] + "中含有\",\"，设置文件无法保存。\r\n";
            call_hook(p.hooks.log_message, is_chinese(p) ? chinese_why : why);
            p.platform.diagnostic(why);
            return;
        }
        line += fields[i] + ",";
    }
    if (!p.platform.write_file(user_settings_file, utf8_to_gbk(line), true))
        p.platform.diagnostic("bms_user.txt could not be written");
}

}  // namespace bms
