/*
 * Turns three kinds of BIC reply into text on two labels of the main window. The handlers are
 * registered by name in the program's frame decoders, and they read only data word 1.
 */
#include "variants/bic_count_replies.h"

#include <string_view>

#include "app/program.h"
#include "text/conversions.h"

namespace bms {

namespace {

constexpr const char* cell_count_label = "BIC安装单体数量显示标签";
constexpr const char* sensor_count_label = "BIC温度传感器数量显示标签";

// The view points into word, so it must not outlive that string; a shorter word gives a shorter
// view.
std::string_view first_byte(const std::string& word) {
    return std::string_view(word).substr(0, 2);
}

// Any reply other than upper-case "AA" leaves the label as it was.
void show_done_on_aa(Program& p, const char* label, const std::string& word1) {
    if (first_byte(word1) == "AA") p.main().control(label).set_text("Done");
}

}  // namespace

void show_bic_cell_count_save_ack(Program& p, const std::string&, const std::string& word1, const std::string&) {
    show_done_on_aa(p, cell_count_label, word1);
}

void show_bic_temperature_sensor_count(Program& p, const std::string&, const std::string& word1, const std::string&) {
    // The hex digits are shown in decimal: "10" becomes "16".
    p.main().control(sensor_count_label).set_text(std::to_string(hex_value(first_byte(word1))));
}

// Shares its label with the count, so "Done" replaces the number shown there.
void show_bic_temperature_sensor_count_save_ack(Program& p, const std::string&, const std::string& word1,
                                                const std::string&) {
    show_done_on_aa(p, sensor_count_label, word1);
}

void install_bic_count_replies(Program& p) {
    p.frame_decoders.add("show_bic_cell_count_save_ack", show_bic_cell_count_save_ack);
    p.frame_decoders.add("show_bic_temperature_sensor_count", show_bic_temperature_sensor_count);
    p.frame_decoders.add("show_bic_temperature_sensor_count_save_ack", show_bic_temperature_sensor_count_save_ack);
}

}  // namespace bms
