/*
 * Publishes fields of ProgramState, plus two named defaults, as text that can be read by name. Two
 * small helpers wrap a pointer to a field in a closure and hand it to the Program's registry, so
 * no value is copied at installation. A later read runs the closure and sees the field as it is at
 * that moment. Installing twice on one Program throws, because a name may be registered only once.
 */
#include "app/state_values.h"

#include "app/defaults.h"
#include "app/program.h"

namespace bms {

void install_state_values(Program& p) {
    auto& s = p.state;
    // The member parameter is auto so that one helper takes int, int64 and uint32 fields alike;
    // std::to_string then picks the matching overload. The closure holds a reference to the
    // Program that stores it, which stays valid because a Program can't be copied.
    auto number = [&p](const char* name, auto member) {
        p.add_state_value(name, [&p, member] { return std::to_string(p.state.*member); });
    };
    auto text = [&p](const char* name, std::string ProgramState::*member) {
        p.add_state_value(name, [&p, member] { return p.state.*member; });
    };
    (void)s;
    number("error_flag", &ProgramState::error_flag);
    number("line_sent_flag", &ProgramState::line_sent_flag);
    number("send_count", &ProgramState::send_count);
    number("received_line_count", &ProgramState::received_line_count);
    number("remote_hello_pending", &ProgramState::remote_hello_pending);
    number("remote_password_accepted", &ProgramState::remote_password_accepted);
    number("bic_count_known", &ProgramState::bic_count_known);
    number("link_open", &ProgramState::link_open);
    number("planned_bic_number", &ProgramState::planned_bic_number);
    number("installed_bic_count", &ProgramState::installed_bic_count);
    number("new_version_available", &ProgramState::new_version_available);
    number("update_check_step", &ProgramState::update_check_step);
    number("shown_bic_cell_count", &ProgramState::shown_bic_cell_count);
    number("shown_bic_sensor_count", &ProgramState::shown_bic_sensor_count);
    // Masks read as unsigned decimal, not hex: bits 0 and 4 set (0x11) read back as "17".
    number("voltage_channel_mask", &ProgramState::voltage_channel_mask);
    number("temperature_channel_mask", &ProgramState::temperature_channel_mask);
    number("fault_flags", &ProgramState::fault_flags);
    number("warning_flags", &ProgramState::warning_flags);
    number("hcm_report_age_seconds", &ProgramState::hcm_report_age_seconds);
    number("tx_blink", &ProgramState::tx_blink);
    number("rx_blink", &ProgramState::rx_blink);
    number("summary_set_complete", &ProgramState::summary_set_complete);
    number("hcm_message_seen", &ProgramState::hcm_message_seen);
    number("balance_frame_seen", &ProgramState::balance_frame_seen);
    number("error_lamp_ticks", &ProgramState::error_lamp_ticks);
    number("error_window_age", &ProgramState::error_window_age);
    number("warning_blink_phase", &ProgramState::warning_blink_phase);
    number("last_debug_can_id", &ProgramState::last_debug_can_id);
    text("program_version", &ProgramState::program_version);
    text("program_name", &ProgramState::program_name);
    text("bms_model", &ProgramState::bms_model);
    text("english_title", &ProgramState::english_title);
    text("chinese_title", &ProgramState::chinese_title);
    text("factory_id_prefix", &ProgramState::factory_id_prefix);
    // The named defaults the program's texts and the update check use.
    p.add_state_value("support_address", [] { return std::string(defaults::support_address); });
    p.add_state_value("update_server_host", [] { return std::string(defaults::update_server_host); });
}

}  // namespace bms
