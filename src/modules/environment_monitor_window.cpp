// The environment module reports each sensor's reading unasked on 09A20015; the window shows sensors
// 0 to 7 (1 to 8 before 20250101, sensor 8 in the first row) and the sensor whose number is typed,
// and counts each reading's age in seconds up to a limit, past which the row shows "Invalid".
//
//   newest layout  reading  "0000000r" (function 0, register r), humidity 0.1 % + temperature 0.1 degree
//                  in data word 2; start number function 2 register 0; firmware function 1 register 0
//   older layout   reading  sensor "01".."08" + "00" + humidity, temperature in data word 2 characters
//                  1-4; start number in the older start-number words (modules/older_start_number.h)
#include "modules/environment_monitor_window.h"

#include <array>

#include "app/language.h"
#include "app/program.h"
#include "app/window_description.h"
#include "link/register_rows.h"
#include "modules/module_state_values.h"
#include "modules/older_start_number.h"
#include "text/conversions.h"
#include "text/word_chars.h"

namespace bms {

namespace {

constexpr const char* window_name = "EnvironmentMonitorWindow";
constexpr const char* age_timer = "环境温湿度监测窗口时钟1";
constexpr const char* typed_input = "指定编号输入编辑框";
constexpr std::size_t typed_entry = 8;  // the typed-number sensor's entry of sensor_data_age

// Kept by the program: set when the window is created, read by tests.
struct EnvironmentState {
    std::array<int, 9> sensor_data_age{};
    int env_sensor_age_limit = 0;
};

// The release's layout of the window.
bool newest_layout(const Program& p) { return p.release.at_least("20250101"); }
bool has_typed_row(const Program& p) { return p.release.at_least("20231206"); }

// The sensor number shown by entry e (0..7) of sensor_data_age.
int sensor_of_entry(const Program& p, std::size_t e) {
    if (newest_layout(p)) return static_cast<int>(e);
    return e == 0 ? 8 : static_cast<int>(e);
}

struct SensorRow {
    ui::Control* temperature = nullptr;
    ui::Control* humidity = nullptr;
    ui::Control* time = nullptr;
};

// The rows' labels, looked up once per window: readings come several times a second.
struct EnvironmentRows {
    std::array<SensorRow, 9> rows{};
    std::size_t count = 8;

    EnvironmentRows(ui::Window& w, const Program& p) {
        for (std::size_t e = 0; e < 8; ++e) {
            // The rows keep the names of sensors 0 to 7 in every layout; the older layout shows
            // sensor 8 in the first row.
            const std::string prefix = "温湿度传感器" + std::to_string(e);
            rows[e] = {&w.control(prefix + "温度值标签"), &w.control(prefix + "湿度值标签"),
                       &w.control(prefix + "时间标签")};
        }
        if (has_typed_row(p)) {
            rows[typed_entry] = {&w.control("指定编号温湿度传感器温度值标签"),
                                 &w.control("指定编号温湿度传感器湿度值标签"),
                                 &w.control("指定编号温湿度传感器时间标签")};
            count = 9;
        }
    }
};

constexpr RegisterRow register_rows[] = {
    {.function = '2', .number = 0, .value_label = "传感器编号设置状态回应显示标签", .read_button = "读取传感器编号按钮",
     .input = "传感器编号设置输入编辑框", .save_button = "保存传感器编号按钮", .save_routine = "save_sensor_start_number",
     .rule = {.input = FieldInput::integer, .bytes = 1, .low = 0, .high = 255}},
    {.function = '1', .number = 0, .value_label = "固件版本值显示标签", .read_button = "读取固件版本按钮",
     .shown_bytes = 4, .write_bit = WriteBit::drops_reply},
};
constexpr RegisterTable registers{.window = window_name, .request_identifier = "09A20014",
                                  .reply_identifier = "09A20015", .rows = register_rows};

constexpr OlderStartNumber older_start_number{window_name, "09A20014", "传感器编号设置状态回应显示标签",
                                              "传感器编号设置输入编辑框"};

std::string typed_sensor_text(Program& p) {
    ui::Window* w = p.window(window_name);
    ui::Control* input = w ? w->find(typed_input) : nullptr;
    return input ? input->text() : std::string();
}

void show_reading(Program& p, ui::Window& w, std::size_t entry, const std::string& humidity,
                  const std::string& temperature) {
    p.module_state<EnvironmentState>().sensor_data_age[entry] = 0;
    const SensorRow& row = w.part<EnvironmentRows>(p).rows[entry];
    row.humidity->set_text(humidity);
    row.temperature->set_text(temperature);
}

// A reading's two fields as the labels show them: one decimal, no unit.
void show_reading_fields(Program& p, ui::Window& w, std::size_t entry, std::string_view humidity_hex,
                         std::string_view temperature_hex) {
    const double humidity = static_cast<double>(hex_value(humidity_hex)) / 10.0;
    const double temperature = decimal_text_to_int32(hex4_to_signed_text(temperature_hex)) / 10.0;
    show_reading(p, w, entry, format_decimals(humidity, 1), format_decimals(temperature, 1));
}

void decode_newest_reply(Program& p, ui::Window& w, const std::string& id, const std::string& word1,
                         const std::string& word2) {
    if (show_register_reply(p, registers, id, word1, word2)) return;
    const RegisterReply reply = read_register_reply(word1);
    if (reply.function != '0' || reply.write) return;
    const std::string_view humidity = word_chars(word2, 0, 4);
    const std::string_view temperature = word_chars(word2, 4, 4);
    if (reply.number <= 7) show_reading_fields(p, w, reply.number, humidity, temperature);
    if (static_cast<std::int64_t>(reply.number) == decimal_text_to_int32(typed_sensor_text(p)))
        show_reading_fields(p, w, typed_entry, humidity, temperature);
}

void decode_older_reply(Program& p, ui::Window& w, const std::string& word1, const std::string& word2) {
    if (word_chars(word1, 2, 2) == "00") {
        const std::string_view sensor = word_chars(word1, 0, 2);
        const std::string_view humidity = word_chars(word1, 4, 4);
        const std::string_view temperature = word_chars(word2, 0, 4);
        for (std::size_t e = 0; e < 8; ++e) {
            const int n = sensor_of_entry(p, e);
            if (sensor == integer_to_hex2(n)) show_reading_fields(p, w, e, humidity, temperature);
        }
        if (has_typed_row(p) &&
            static_cast<std::int64_t>(hex_value(sensor)) == decimal_text_to_int32(typed_sensor_text(p)))
            show_reading_fields(p, w, typed_entry, humidity, temperature);
    }
    if (has_typed_row(p)) show_older_start_number_reply(p, older_start_number, word1, word2);
}

void decode_environment_reply(Program& p, const std::string& id, const std::string& word1,
                              const std::string& word2) {
    ui::Window* w = p.window(window_name);
    if (!w) return;
    if (newest_layout(p))
        decode_newest_reply(p, *w, id, word1, word2);
    else
        decode_older_reply(p, *w, word1, word2);
}

void age_env_sensors(Program& p) {
    ui::Window* w = p.window(window_name);
    if (!w) return;
    EnvironmentState& s = p.module_state<EnvironmentState>();
    const EnvironmentRows& rows = w->part<EnvironmentRows>(p);
    // Sensors 1 to 7, then the first row's, then the typed number's.
    static constexpr std::size_t order[] = {1, 2, 3, 4, 5, 6, 7, 0, typed_entry};
    for (std::size_t i = 0; i < rows.count; ++i) {
        const std::size_t e = order[i];
        int& age = s.sensor_data_age[e];
        ++age;
        if (age > s.env_sensor_age_limit) {
            age = s.env_sensor_age_limit;
            rows.rows[e].time->set_text(is_chinese(p) ? "无效" : "Invalid");
        } else {
            rows.rows[e].time->set_text(std::to_string(age));
        }
    }
}

void reset_typed_sensor_row(Program& p) {
    ui::Window* w = p.window(window_name);
    if (!w) return;
    const SensorRow& row = w->part<EnvironmentRows>(p).rows[typed_entry];
    row.temperature->set_text("*");
    row.humidity->set_text("*");
    EnvironmentState& s = p.module_state<EnvironmentState>();
    s.sensor_data_age[typed_entry] = s.env_sensor_age_limit;
}

void initialize_environment_window(Program& p) {
    ui::Window* w = p.window(window_name);
    if (!w) return;
    w->timer(age_timer).set_period(1000);
    EnvironmentState& s = p.module_state<EnvironmentState>();
    s.env_sensor_age_limit = 600;
    s.sensor_data_age.fill(600);
    write_captions_in_current_language(p, window_name);
}

void install_environment_window(Program& program) {
    program.add_window_binder(window_name, [](Program& p, ui::Window& w) {
        w.part<EnvironmentRows>(p);
        w.timer(age_timer).on_tick = [&p] { age_env_sensors(p); };
        if (has_typed_row(p)) w.control(typed_input).on_change = [&p] { reset_typed_sensor_row(p); };
        if (has_typed_row(p) && !newest_layout(p)) {
            w.control("读取传感器编号按钮").on_click = [&p] { read_older_start_number(p, older_start_number); };
            w.control("保存传感器编号按钮").on_click = [&p] { save_older_start_number(p, older_start_number); };
        }
        if (!newest_layout(p)) {
            // The first row shows sensor 8 here: it answers to the names of row 8 as well.
            w.control("温湿度传感器0编号标签").set_text("8#");
            for (const char* part : {"编号标签", "图片框", "温度值标签", "湿度值标签", "湿度单位标签", "时间标签"})
                w.add_alias(std::string("温湿度传感器8") + part, w.control(std::string("温湿度传感器0") + part));
        }
        w.on_created = [&p] { initialize_environment_window(p); };
    });
    if (newest_layout(program)) install_register_table(program, registers);
}

// Registered in every release, also those without the window.
void add_environment_state_values(Program& program) {
    Program* p = &program;
    program.add_state_value("sensor_data_age", [p] {
        std::string text;
        for (int age : p->module_state<EnvironmentState>().sensor_data_age)
            text += (text.empty() ? "" : ",") + std::to_string(age);
        return text;
    });
    add_module_state_values<EnvironmentState>(program, {{"env_sensor_age_limit", &EnvironmentState::env_sensor_age_limit}});
}

constexpr WindowDecoder decoders[] = {{"decode_environment_reply", decode_environment_reply}};

}  // namespace

std::string hex4_to_signed_text(std::string_view digits) {
    const auto a = static_cast<std::uint32_t>(hex_value(digits));
    if (a & 0x8000U) return "-" + std::to_string(32768U - (a & 0x7FFFU));
    return std::to_string(a);
}

BMS_WINDOW_DESCRIPTION(EnvironmentMonitorWindow) {
    static const WindowDescription d{
        .name = "EnvironmentMonitorWindow",
        .releases = {"20230817"},
        .caption_table = true,
        .open_button = "打开环境温湿度窗口按钮",
        .centred_in = {"20230817", "20230819"},
        .language_place = 1,
        .language_in = {"20230817"},
        .shutdown_place = 4,
        .shutdown_in = {"20230817"},
        .decoders = decoders,
        .install = install_environment_window,
        .add_state_values = add_environment_state_values,
    };
    return d;
}

}  // namespace bms
