/*
 * Reads the counters kept by the BMS master and shows them on MainWindow, driven by a table with
 * one row per read button. A click writes "Wait" into the row's labels and sends its request with
 * both data words all F. The answer arrives separately, through the decoder registered under the
 * row's decoder name, which unpacks the data words and overwrites the labels. Nothing ties an
 * answer to a click, so whatever reaches a decoder is displayed. The rows have static storage,
 * which lets the handlers and decoders keep plain pointers to them.
 */
#include "bms/counters.h"

#include <array>
#include <string>

#include "app/program.h"
#include "link/request_sender.h"
#include "text/conversions.h"
#include "text/word_chars.h"

namespace bms {

namespace {

using Word = const std::string&;

// Byte 0 is the leftmost pair of hex characters: byte 1 of "030C0107" is "0C", returned as "12".
std::string byte_text(Word word, size_t byte) {
    return std::to_string(hex_value(word_chars(word, byte * 2, 2)));
}

struct CounterRead {
    const char* read_button;
    const char* request;
    const char* decoder;  // nullptr: the dispatcher decodes the reply itself
    // The labels the read writes "Wait" into, in that order; the decoder's labels.
    std::array<const char*, 4> labels;
    // May be null only in a row without a decoder, because install_counters registers a call to it
    // just for rows that name one.
    void (*show)(Program&, const CounterRead&, Word word1, Word word2);
};

ui::Control& label(Program& p, const CounterRead& row, size_t i) {
    return p.main().control(row.labels[i]);
}

void show_real(Program& p, const CounterRead& row, Word word1, Word) {
    label(p, row, 0).set_text(format_3_decimals(hex_float(word1)));
}

void show_seconds(Program& p, const CounterRead& row, Word word1, Word) {
    label(p, row, 0).set_text(std::to_string(hex_value(word1)));
}

// Whole kWh in data word 1, the remainder in Wh as a single in data word 2.
void show_energy(Program& p, const CounterRead& row, Word word1, Word word2) {
    // Summed in double, which holds every 32-bit whole number exactly where a single starts
    // rounding above 16777216. 123 kWh and 500 Wh show as 123.500.
    const double kwh = static_cast<double>(hex_value(word1)) + static_cast<double>(hex_float(word2)) / 1000.0;
    label(p, row, 0).set_text(format_3_decimals(kwh));
}

// Labels in the order the read writes "Wait": lowest cell, highest sensor, lowest sensor, highest cell.
void show_positions(Program& p, const CounterRead& row, Word word1, Word word2) {
    // The reply leads with the highest cell, whose label is last in the row: "03050107" puts
    // BIC-3,Cell-5 in label 3 and BIC-1,Cell-7 in label 0.
    label(p, row, 3).set_text("BIC-" + byte_text(word1, 0) + ",Cell-" + byte_text(word1, 1));
    label(p, row, 0).set_text("BIC-" + byte_text(word1, 2) + ",Cell-" + byte_text(word1, 3));
    label(p, row, 1).set_text("BIC-" + byte_text(word2, 0) + ",Sensor-" + byte_text(word2, 1));
    label(p, row, 2).set_text("BIC-" + byte_text(word2, 2) + ",Sensor-" + byte_text(word2, 3));
}

void show_boards(Program& p, const CounterRead& row, Word word1, Word) {
    label(p, row, 0).set_text(byte_text(word1, 0) + "#BIC");
    label(p, row, 1).set_text(byte_text(word1, 1) + "#BIC");
}

constexpr CounterRead counter_reads[] = {
    {"读剩余KWH按钮", "09A00020", "show_remaining_capacity", {"剩余电量显示标签"}, show_real},
    {"读本次运行时间按钮", "09A00022", "show_run_time", {"本次运行时间显示"}, show_seconds},
    {"读BMS累计运行时间按钮", "09A00024", "show_cumulative_run_time", {"BMS累计运行时间显示"}, show_seconds},
    {"读运行时间小计1按钮", "09A00026", "show_run_time_subtotal1", {"运行时间小计1显示"}, show_seconds},
    {"读运行时间小计2按钮", "09A0002A", "show_run_time_subtotal2", {"运行时间小计2显示"}, show_seconds},
    {"读总累计充电电量按钮", "09A0002E", "show_total_charge", {"总累计充电电量显示"}, show_energy},
    {"读充电电量小计1按钮", "09A00030", "show_charge_subtotal1", {"充电电量小计1显示"}, show_energy},
    {"读充电电量小计2按钮", "09A00034", "show_charge_subtotal2", {"充电电量小计2显示"}, show_energy},
    {"读总累计放电电量按钮", "09A00038", "show_total_discharge", {"总累计放电电量显示"}, show_energy},
    {"读放电电量小计1按钮", "09A0003A", "show_discharge_subtotal1", {"放电电量小计1显示"}, show_energy},
    {"读放电电量小计2按钮", "09A0003E", "show_discharge_subtotal2", {"放电电量小计2显示"}, show_energy},
    {"读最高最低电压温度所在位置按钮",
     "09A00042",
     "show_extreme_positions",
     {"最低单体电压位置显示标签", "最高温度点位置显示标签", "最低温度点位置显示标签", "最高单体电压位置显示标签"},
     show_positions},
    {"读最高最低BIC温度位置按钮",
     "09A00044",
     "show_extreme_temperature_boards",
     {"最高温度的BIC电路板显示标签", "最低温度的BIC电路板显示标签"},
     show_boards},
    // The firmware version's reply, 09A10013, is decoded by the dispatcher.
    {"读BMC主机版本按钮", "09A00012", nullptr, {"BMC主机版本显示"}, nullptr},
};

void read_counter(Program& p, const CounterRead& row) {
    // Slots a row leaves out are nullptr and skipped. "Wait" goes in before the request is sent,
    // so it cannot overwrite an answer.
    for (const char* name : row.labels)
        if (name) p.main().control(name).set_text("Wait");
    send_can_request(p, row.request, "FFFFFFFF", "FFFFFFFF");
}

}  // namespace

void install_counters(Program& program) {
    program.add_window_binder("MainWindow", [](Program& p, ui::Window& w) {
        for (const auto& row : counter_reads) {
            // Looked up only so that a missing label fails when the window is created, not at the
            // first click.
            for (const char* name : row.labels)
                if (name) w.control(name);
            w.control(row.read_button).on_click = [&p, r = &row] { read_counter(p, *r); };
        }
    });
    for (const auto& row : counter_reads)
        if (row.decoder)
            program.frame_decoders.add(
                row.decoder, [r = &row](Program& p, Word, Word word1, Word word2) { r->show(p, *r, word1, word2); });
}

}  // namespace bms
