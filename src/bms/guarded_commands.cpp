/*
 * Sends the operator's one-off commands to the BMS and shows the answers in labels on MainWindow.
 * A click handler checks the input or the confirmation code where one is needed, puts a
 * provisional text in a label and sends a request; a frame decoder later replaces that text when
 * the answer arrives. The two halves share the label and nothing else, while p.state.error_flag is
 * raised for refused input and for a refused setting mode. install_guarded_commands connects both
 * halves and has to run before either can work.
 */
#include "bms/guarded_commands.h"

#include <string>

#include "app/language.h"
#include "app/program.h"
#include "link/request_sender.h"
#include "text/conversions.h"
#include "text/word_chars.h"

namespace bms {

namespace {

using Word = const std::string&;

struct SubtotalClear {
    const char* button;
    const char* handler;  // the routine's name, for the reader of the table
    const char* confirmation_box;
    const char* request;
    const char* ack_decoder;
    const char* label;
};

// Click handlers and decoders keep pointers to these rows, so the table needs static storage. A
// new row needs no other code, since install_guarded_commands builds its button handler and its
// decoder from the table.
constexpr SubtotalClear subtotal_clears[] = {
    {"清时间小计1按钮", "clear_run_time_subtotal1", "清时间小计1确认码编辑框", "09A00028",
     "show_run_time_subtotal1_clear_ack", "运行时间小计1显示"},
    {"清时间小计2按钮", "clear_run_time_subtotal2", "清时间小计2确认码编辑框", "09A0002C",
     "show_run_time_subtotal2_clear_ack", "运行时间小计2显示"},
    {"清充电电量小计1按钮", "clear_charge_energy_subtotal1", "清充电电量小计1确认码编辑框", "09A00032",
     "show_charge_subtotal1_clear_ack", "充电电量小计1显示"},
    {"清充电电量小计2按钮", "clear_charge_energy_subtotal2", "清充电电量小计2确认码编辑框", "09A00036",
     "show_charge_subtotal2_clear_ack", "充电电量小计2显示"},
    {"清放电电量小计1按钮", "clear_discharge_energy_subtotal1", "清放电电量小计1确认码编辑框", "09A0003C",
     "show_discharge_subtotal1_clear_ack", "放电电量小计1显示"},
    {"清放电电量小计2按钮", "clear_discharge_energy_subtotal2", "清放电电量小计2确认码编辑框", "09A00040",
     "show_discharge_subtotal2_clear_ack", "放电电量小计2显示"},
};

// True, with the box emptied, when the box holds exactly the code; no trimming.
bool pass_confirmation(Program& p, const char* box_name) {
    ui::Control& box = p.main().control(box_name);
    if (box.text() != confirmation_code) {
        p.state.error_flag = 1;
        return false;
    }
    // Emptying the box makes one typed code good for one command: a second click finds an empty
    // box and is refused.
    box.set_text("");
    return true;
}

void clear_subtotal(Program& p, const SubtotalClear& row) {
    if (!pass_confirmation(p, row.confirmation_box)) {
        call_hook(p.hooks.log_message,
                  std::string(is_chinese(p) ? "请输入正确的确认码" : "Please enter the correct confirmation code"));
        return;
    }
    // "Wait" stays until an acknowledgement starting with "AA" turns it into "Done"; other answers
    // leave it standing.
    p.main().control(row.label).set_text("Wait");
    send_can_request(p, row.request, "FFFFFFFF", "FFFFFFFF");
}

// Characters 1-2 of data word 1 repeat the command and characters 3-4 carry the verdict. "00AA"
// reports the setting mode as entered, "00" with another verdict shows the failure text and raises
// the error flag, and "01AA" confirms the retry start. A refused "01" changes nothing, so that
// label keeps its "Wait".
void show_setting_mode_answer(Program& p, Word, Word word1, Word) {
    const std::string_view command = word_chars(word1, 0, 2);
    const bool accepted = word_chars(word1, 2, 2) == "AA";
    ui::Window& w = p.main();
    if (command == "00") {
        const bool chinese = is_chinese(p);
        std::string text;
        if (accepted) {
            text = chinese ? "已经进入设定模式" : "The setting mode has been entered";
        } else {
            text = chinese ? "未能进入设定模式，请检查BMC状态等。"
                           : "Failed to enter the setting mode. Please check the BMC status,etc.";
            p.state.error_flag = 1;
        }
        w.control("BMC响应设定模式命令的标签").set_text(text);
    } else if (command == "01" && accepted) {
        w.control("重新尝试启动回应显示标签").set_text("BMS is received");
    }
}

// The two oldest releases have no SOC calibration.
bool has_soc_calibration(const Program& p) {
    return p.release.at_least("20230819");
}

}  // namespace

void enter_setting_mode(Program& p) {
    p.main()
        .control("BMC响应设定模式命令的标签")
        .set_text(is_chinese(p) ? "请稍候，如果超过几秒没有响应，请检查通信线路等"
                                : "Please wait. If there is no response after a few seconds, please check "
                                  "the communication line or other");
    // The first byte selects the command: 00 here, 01 in retry_bms_start on the same identifier.
    // show_setting_mode_answer tells the two answers apart by that byte.
    send_can_request(p, "09A0001E", "00FFFFFF", "FFFFFFFF");
}

void retry_bms_start(Program& p) {
    if (!pass_confirmation(p, "重新尝试启动确认码编辑框")) return;
    send_can_request(p, "09A0001E", "01FFFFFF", "FFFFFFFF");
    p.main().control("重新尝试启动回应显示标签").set_text("Wait");
}

void calibrate_soc(Program& p) {
    ui::Window& w = p.main();
    const std::string& text = w.control("标定SOC输入编辑框").text();
    // 0..100 %: a negative SOC has no place in the unsigned tenths the BMS reads.
    const double soc = decimal_text_to_double(text);
    // soc is parsed before the text is checked, but its value is looked at only after the first
    // test has shown the text to be a number. Both ends, 0 and 100, pass.
    if (!is_decimal_number_text(text) || real_greater(soc, 100.0) || !real_at_least(soc, 0.0)) {
        p.state.error_flag = 1;
        return;
    }
    w.control("标定SOC应答显示标签").set_text("Wait");
    // Formatting with no decimals gives the whole number of tenths before the conversion: 80.0 %
    // becomes 800, hex 0320, so data word 1 is "0320FFFF".
    const int tenths = static_cast<int>(decimal_text_to_int32(format_decimals(soc * 10.0, 0)));
    send_can_request(p, "09A00046", integer_to_hex4(tenths) + "FFFF", "FFFFFFFF");
}

void install_guarded_commands(Program& program) {
    program.add_window_binder("MainWindow", [](Program& p, ui::Window& w) {
        for (const auto& row : subtotal_clears) {
            w.control(row.confirmation_box);
            w.control(row.label);
            w.control(row.button).on_click = [&p, r = &row] { clear_subtotal(p, *r); };
        }
        w.control("简体中文单选框");
        w.control("BMC响应设定模式命令的标签");
        w.control("重新尝试启动回应显示标签");
        w.control("重新尝试启动确认码编辑框");
        w.control("发送进入设定模式的按钮").on_click = [&p] { enter_setting_mode(p); };
        w.control("重新尝试启动按钮").on_click = [&p] { retry_bms_start(p); };
        if (has_soc_calibration(p)) {
            w.control("标定SOC输入编辑框");
            w.control("标定SOC应答显示标签");
            w.control("标定SOC按钮").on_click = [&p] { calibrate_soc(p); };
        }
    });
    for (const auto& row : subtotal_clears)
        program.frame_decoders.add(row.ack_decoder, [r = &row](Program& p, Word, Word word1, Word) {
            if (word_chars(word1, 0, 2) == "AA") p.main().control(r->label).set_text("Done");
        });
    program.frame_decoders.add("show_setting_mode_answer", show_setting_mode_answer);
    // The same release test as in the binder, so this decoder exists only where the SOC label has
    // been bound. It does not look at the data words: the arrival of the frame alone shows "Done".
    if (has_soc_calibration(program))
        program.frame_decoders.add("show_soc_calibration_ack", [](Program& p, Word, Word, Word) {
            p.main().control("标定SOC应答显示标签").set_text("Done");
        });
}

}  // namespace bms
