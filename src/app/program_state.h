#pragma once
// The program-wide state values, under the names the program's routines use.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace bms {

struct CellGroupSlot {
    std::array<int, 4> values{};  // the group's four values
    bool highlight = false;       // freshly updated: lit for one status-refresh tick
};

// One caption of a bilingual window in both languages. The Chinese text is the window-definition
// text, taken when the window was created, unless the caption table gives one of its own.
struct WindowCaption {
    std::string control;  // empty: the window's title
    int page = -1;        // from 0: the name of that page of the tab control
    std::string english;
    std::string chinese;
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
    // Ticks of the update check: 0 idle, 2 connect, 4 request sent, 6 finished for the run.
    int update_check_step = 0;

    // Shared flags and counters.
    int error_flag = 0;
    int line_sent_flag = 0;
    std::int64_t send_count = 0;
    std::int64_t received_line_count = 0;

    // Link state. link_open is set where the communication button's caption turns to "Stop"/"停止"
    // and cleared where it turns to "Start"/"开始"; what is sent asks it, never the caption.
    int link_open = 0;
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

    // The run-status summary set: one flag per frame 09A10001..09A10006 since the set last completed.
    std::array<int, 6> summary_frame_received{};
    // The identifier-table entries the last received CAN frame ran, in order (for diagnostics).
    std::vector<int> last_frame_routes;

    // Received text not yet cut into lines: serial since the last LF, TCP since the last CR LF.
    std::string serial_line_buffer;
    std::string tcp_line_buffer;
    // A partial line that outgrew its bound is dropped up to its line end.
    bool serial_line_overflow = false;
    bool tcp_line_overflow = false;
    // Complete TCP lines in arrival order, and whether a delivery is dispatching them now (a delivery
    // that arrives inside a dispatch queues its lines behind the earlier ones).
    std::deque<std::string> tcp_lines_waiting;
    bool tcp_lines_dispatching = false;

    // Pulse flags raised between status-refresh ticks; each lights its lamp for one tick.
    int tx_blink = 0;              // set by the refresh when it counts a send
    int rx_blink = 0;              // set per received line
    int summary_set_complete = 0;  // the run-status summary set has completed
    int hcm_message_seen = 0;      // a heating/cooling status frame arrived
    int balance_frame_seen = 0;    // a cell frame 1 arrived

    // The error indication: ticks since error_flag was first seen raised, ticks since the prompt
    // was last (re)shown.
    int error_lamp_ticks = 0;
    int error_window_age = 0;
    int warning_blink_phase = 0;

    // The identifier last sent from the CAN debug group; its reply is this + 1.
    std::int64_t last_debug_can_id = 0;

    // The captions each open bilingual window's caption routines write, by window; resolved from its
    // caption table when the window is created.
    std::map<std::string, std::vector<WindowCaption>> window_captions;
};

}  // namespace bms
