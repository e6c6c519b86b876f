#pragma once
// The register rows that the MPPT and charger-module windows share (their controls have the same
// names in both windows): firmware version, EMS command timeout, linked to BMS control, maximum and
// adjusted charge current; the installed-count row, whose controls carry the module's name, each
// window makes with `setting`. Function and register per row; the counts and the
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

constexpr RegisterRow setting(char function, std::uint32_t number, const char* value_label, const char* read_button,
                              const char* input, const char* save_button, FieldRule rule, ShownRule shown = {}) {
    return setting_row(function, number, value_label, read_button, input, save_button, rule, shown);
}

inline constexpr RegisterRow firmware_version = version_row('1', 0, "固件版本值显示标签", "读取固件版本按钮");
inline constexpr RegisterRow command_timeout =
    setting('2', 1, "EMS指令超时时间数值显示标签", "读取EMS指令超时时间按钮", "EMS指令超时时间设置编辑框",
            "保存EMS指令超时时间按钮", whole_byte_from_1);
inline constexpr RegisterRow linked_to_bms =
    setting('2', 2, "是否关联BMS控制显示标签", "读取是否关联BMS控制按钮", "是否关联BMS控制选择组合框",
            "保存是否关联BMS控制按钮", option_index, no_yes_option);
inline constexpr RegisterRow max_charge_current =
    setting('2', 3, "最大充电限制电流数值显示标签", "读取最大充电限制电流按钮", "最大充电限制电流设置编辑框",
            "保存最大充电限制电流按钮", current_limit, one_decimal);
inline constexpr RegisterRow adjusted_charge_current =
    setting('0', 0, "调节充电限制电流数值显示标签", "读取调节充电限制电流按钮", "调节充电限制电流设置编辑框",
            "保存调节充电限制电流按钮", current_limit, one_decimal);

}  // namespace bms::charging_rows
