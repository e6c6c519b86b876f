// The GPS module takes three commands on 09A20016 and reports on 09A20017 by record type in data
// word 1's first byte: "10" time (byte 1 bit 7 fix valid, bytes 2-3 milliseconds; data word 2 hhmmss
// as a decimal number), "11" latitude and "12" longitude (byte 1 bit 7 north / east, bytes 2-3 the
// degrees and whole minutes DDMM / DDDMM; data word 2 the fraction of a minute as a float). Each
// record updates its own label; the position shows the last eight digits of the minutes in degrees.
#include "modules/position_info_window.h"

#include <cmath>

#include "app/language.h"
#include "app/program.h"
#include "app/window_description.h"
#include "link/request_sender.h"
#include "text/conversions.h"
#include "text/word_chars.h"

namespace bms {

namespace {

constexpr const char* window_name = "PositionInfoWindow";
constexpr const char* request_id = "09A20016";

void request_gps_continuous(Program& p) { send_can_request(p, request_id, "10FFFFFF", "FFFFFFFF"); }
void request_gps_5s(Program& p) { send_can_request(p, request_id, "1005FFFF", "FFFFFFFF"); }
void stop_gps_reports(Program& p) { send_can_request(p, request_id, "1000FFFF", "FFFFFFFF"); }

std::string last_chars(const std::string& text, std::size_t n) {
    return text.size() > n ? text.substr(text.size() - n) : text;
}

void show_time_record(ui::Window& w, bool chinese, bool valid, std::string_view word1, std::string_view word2) {
    w.control("定位有效性显示标签").set_text(valid ? (chinese ? "有效" : "Valid") : (chinese ? "无效" : "Invalid"));
    const std::string t = pad_left_zeros(std::to_string(hex_value(word2)), 6);
    const std::string m = pad_left_zeros(std::to_string(hex_value(word_chars(word1, 4, 4))), 6);
    w.control("卫星UTC时间显示标签")
        .set_text(std::string(chinese ? "时间： " : "Time: ") + t.substr(0, 2) + ":" + t.substr(2, 2) + ":" +
                  t.substr(4, 2) + "." + last_chars(m, 3));
}

// Latitude or longitude: degrees, then the minutes and the fraction of a minute as a fraction of a
// degree, of which the last eight characters of its eight-decimal text are shown.
void show_position_record(ui::Control& label, const char* prefix, std::string_view word1, std::string_view word2) {
    label.set_text(prefix);
    const std::string v = pad_left_zeros(std::to_string(hex_value(word_chars(word1, 4, 4))), 3);
    const std::string degrees = drop_last_chars(v, 2);
    const int minutes = decimal_text_to_int32(v.substr(v.size() - 2));
    const double fraction = hex_float(word2);
    const float x = static_cast<float>(minutes / 60.0 + fraction / 60.0);
    const std::string digits = last_chars(format_decimals(x, 8), 8);
    label.set_text(label.text() + degrees + "." + digits);
}

void decode_position_reply(Program& p, const std::string&, const std::string& word1, const std::string& word2) {
    ui::Window* w = p.window(window_name);
    if (!w) return;
    const bool chinese = is_chinese(p);
    const std::string_view type = word_chars(word1, 0, 2);
    const bool flag = (hex_value(word_chars(word1, 2, 2)) & 0x80) != 0;
    if (type == "10")
        show_time_record(*w, chinese, flag, word1, word2);
    else if (type == "11")
        show_position_record(w->control("纬度显示标签"), flag ? (chinese ? "北纬：" : "North:") : (chinese ? "南纬：" : "South:"),
                             word1, word2);
    else if (type == "12")
        show_position_record(w->control("经度显示标签"), flag ? (chinese ? "东经：" : "East:") : (chinese ? "西经：" : "West:"),
                             word1, word2);
}

void install_position_window(Program& program) {
    program.add_window_binder(window_name, [](Program& p, ui::Window& w) {
        w.control("持续读取GPS信息按钮").on_click = [&p] { request_gps_continuous(p); };
        w.control("读取5秒GPS信息按钮").on_click = [&p] { request_gps_5s(p); };
        w.control("停止读取GPS信息按钮").on_click = [&p] { stop_gps_reports(p); };
        for (const char* label : {"定位有效性显示标签", "卫星UTC时间显示标签", "纬度显示标签", "经度显示标签"})
            w.control(label);
        w.on_created = [&p] { write_captions_in_current_language(p, window_name); };
    });
}

constexpr WindowDecoder decoders[] = {{"decode_position_reply", decode_position_reply}};

}  // namespace

std::string pad_left_zeros(std::string_view text, std::size_t n) {
    std::string out(text);
    if (out.size() < n) out.insert(0, n - out.size(), '0');
    return out;
}

std::string drop_last_chars(std::string_view text, std::size_t n) {
    return std::string(text.substr(0, text.size() > n ? text.size() - n : 0));
}

BMS_WINDOW_DESCRIPTION(PositionInfoWindow) {
    static const WindowDescription d{
        .name = "PositionInfoWindow",
        .releases = {"20230817"},
        .caption_table = true,
        .open_button = "打开定位信息窗口按钮",
        .centred_in = {"20230817", "20230819"},
        .language_place = 3,
        .language_in = {"20230817"},
        .shutdown_place = 7,
        .shutdown_in = {"20230817"},
        .decoders = decoders,
        .install = install_position_window,
    };
    return d;
}

}  // namespace bms
