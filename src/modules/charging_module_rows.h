#pragma once
// The register rows that the MPPT and charger-module windows share (their controls have the same
// names in both windows): firmware version, installed count, EMS command timeout, linked to BMS
// control, maximum and adjusted charge current. Function and register per row; the counts and the
// timeout are one byte (1 to 255), the option is the combo index, the currents are floats of at
// least 0.0001 shown with one decimal.
#include "link/register_rows.h"

namespace bms::charging_rows {

inline constexpr const char* no_yes[] = {"NO", "YES"};

inline constexpr FieldRule whole_byte_from_1{.input = FieldInput::integer, .bytes = 1, .low = 1};
inline constexpr FieldRule option_index{.input = FieldInput::option, .bytes = 1};
inline constexpr FieldRule current_limit{.input = FieldInput::real, .bytes = 4, .real_low = 0.0001};
inline constexpr ShownRule one_decimal{.shown = FieldShown::real, .decimals = 1};
inline constexpr ShownRule no_yes_option{.shown = FieldShown::option, .options = no_yes, .fallback = "Not Set"};

inline constexpr RegisterRow firmware_version{
    .function = '1', .number = 0, .value_label = "固件版本值显示标签", .read_button = "读取固件版本按钮",
    .shown_bytes = 4, .write_bit = WriteBit::not_examined};
inline constexpr RegisterRow command_timeout{
    .function = '2', .number = 1, .value_label = "EMS指令超时时间数值显示标签",
    .read_button = "读取EMS指令超时时间按钮", .input = "EMS指令超时时间设置编辑框",
    .save_button = "保存EMS指令超时时间按钮", .rule = whole_byte_from_1};
inline constexpr RegisterRow linked_to_bms{
    .function = '2', .number = 2, .value_label = "是否关联BMS控制显示标签", .read_button = "读取是否关联BMS控制按钮",
    .input = "是否关联BMS控制选择组合框", .save_button = "保存是否关联BMS控制按钮", .rule = option_index,
    .shown = no_yes_option};
inline constexpr RegisterRow max_charge_current{
    .function = '2', .number = 3, .value_label = "最大充电限制电流数值显示标签",
    .read_button = "读取最大充电限制电流按钮", .input = "最大充电限制电流设置编辑框",
    .save_button = "保存最大充电限制电流按钮", .rule = current_limit, .shown = one_decimal};
inline constexpr RegisterRow adjusted_charge_current{
    .function = '0', .number = 0, .value_label = "调节充电限制电流数值显示标签",
    .read_button = "读取调节充电限制电流按钮", .input = "调节充电限制电流设置编辑框",
    .save_button = "保存调节充电限制电流按钮", .rule = current_limit, .shown = one_decimal};

// The installed-count row, whose controls carry the module's name.
constexpr RegisterRow installed_count(const char* value_label, const char* read_button, const char* input,
                                      const char* save_button) {
    return {.function = '2', .number = 0, .value_label = value_label, .read_button = read_button,
            .input = input, .save_button = save_button, .rule = whole_byte_from_1};
}

}  // namespace bms::charging_rows
