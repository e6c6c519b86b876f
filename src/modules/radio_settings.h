#pragma once
// The settings of the radio link's master and slave that both word layouts carry: user number, group
// and channel, with their controls on RadioSettingsWindow and the check of their inputs. The newest
// release reads and writes them as module registers (modules/radio_settings_window.cpp); the earlier
// ones by item number (modules/older_radio_layout.h).
#include <cstdint>
#include <span>

#include "link/row_values.h"

namespace bms {

struct RadioSetting {
    bool slave = false;
    int item = 0;              // the earlier layout's item: 0 user number, 1 group, 2 channel
    std::uint32_t number = 0;  // register number: 0 user number, 4 group, 5 channel
    const char* value_label = nullptr;
    const char* read_button = nullptr;
    const char* input = nullptr;
    const char* save_button = nullptr;
    FieldRule rule{};
};

inline constexpr FieldRule radio_user_number{
    .input = FieldInput::integer, .bytes = 4, .low = 100000000, .high = 999999999};
inline constexpr FieldRule radio_group{.input = FieldInput::integer, .bytes = 1, .low = 0, .high = 255};
inline constexpr FieldRule radio_channel{.input = FieldInput::integer, .bytes = 1, .low = 0, .high = 125};

inline constexpr RadioSetting radio_settings[] = {
    {false, 0, 0, "用户号显示标签", "读取用户号按钮", "用户号输入编辑框", "保存用户号按钮", radio_user_number},
    {false, 1, 4, "组号显示标签", "读取组号按钮", "组号输入编辑框", "保存组号按钮", radio_group},
    {false, 2, 5, "频点显示标签", "读取频点按钮", "频点输入编辑框", "保存频点按钮", radio_channel},
    {true, 0, 0, "从机_用户号显示标签", "从机_读取用户号按钮", "从机_用户号输入编辑框", "从机_保存用户号按钮",
     radio_user_number},
    {true, 1, 4, "从机_组号显示标签", "从机_读取组号按钮", "从机_组号输入编辑框", "从机_保存组号按钮", radio_group},
    {true, 2, 5, "从机_频点显示标签", "从机_读取频点按钮", "从机_频点输入编辑框", "从机_保存频点按钮", radio_channel},
};

inline constexpr const char* radio_window = "RadioSettingsWindow";
inline constexpr const char* radio_request_identifier = "09A2000E";
inline constexpr const char* radio_reply_identifier = "09A2000F";

}  // namespace bms
