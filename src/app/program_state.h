#pragma once
// The program-wide state values, under the names the program's routines use.
#include <array>
#include <cstdint>
#include <string>

namespace bms {

struct CellGroupSlot {
    std::array<int, 4> values{};  // the group's four values
    bool highlight = false;        // freshly updated: lit for one status-refresh tick
};

struct ProgramState {
    // Set at start-up.
    std::string program_version;
    std::string program_name;
    std::string bms_model;
    std::string english_title;
    std::string chinese_title;
    std::string factory_id_prefix;
    int new_version_available = 0;

    // Shared flags and counters.
    int error_flag = 0;
    int line_sent_flag = 0;
    std::int64_t send_count = 0;
    std::int64_t received_line_count = 0;

    // Link state.
    int remote_hello_pending = 0;
    int remote_password_accepted = 0;
    int bic_count_known = 0;

    // BIC selection and the cell store.
    int planned_bic_number = 1;
    std::int64_t installed_bic_count = 1;
    std::array<CellGroupSlot, 6> cell_group_slots{};
    int shown_bic_cell_count = 0;
    int shown_bic_sensor_count = 0;
    std::uint32_t voltage_channel_mask = 0;
    std::uint32_t temperature_channel_mask = 0;

    // Faults and warnings (drawn by the blink timer).
    std::uint32_t fault_flags = 0;
    std::uint32_t warning_flags = 0;
    int hcm_report_age_seconds = 0;
};

}  // namespace bms
