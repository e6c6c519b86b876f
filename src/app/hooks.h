#pragma once
// Calls from one subsystem into routines another subsystem provides. An empty hook does nothing,
// so the program runs before every routine it calls has been built.
#include <functional>
#include <string>

namespace bms {

struct Hooks {
    // Messages for the user (the debug message window's receive log).
    std::function<void(const std::string& text)> log_message;
    // Each line sent, as it left (the debug message window's send log).
    std::function<void(const std::string& text)> log_sent_line;
    // Each received line, before it is dispatched (the receive log).
    std::function<void(const std::string& line)> log_received_line;

    // Language.
    std::function<void()> apply_english_language;
    std::function<void()> apply_chinese_language;

    // Link control and the main window.
    std::function<void()> disable_bic_navigation;
    std::function<void()> enable_link_controls;
    // Earlier releases: a successful connect starts the update check's 1000 ms timer.
    std::function<void()> start_update_check;

    // Cell view of the main window.
    std::function<void()> clear_cell_group_values;
    // The communication button's resets: the summary labels (ends with reset_bic_view), the BIC view.
    std::function<void()> reset_main_summary_labels;
    std::function<void()> reset_bic_view;
    // Drawing after the dispatcher has stored a cell frame; the balancing field as its decimal text.
    std::function<void(const std::string& balancing_field)> show_cell_balancing_flags;
    std::function<void()> show_cell_voltages;
    std::function<void()> show_cell_temperatures;

    // Password exchange: the answer to a received "B" line.
    std::function<void()> send_remote_password;

    // The CAN debug group's echo: call it with every received CAN frame (kind "7"); it applies the
    // release's window condition itself and shows only the reply to the last hand-typed frame.
    std::function<void(const std::string& identifier, const std::string& data_word_1, const std::string& data_word_2)>
        show_debug_can_reply;

    // Lamp routines the 500 ms blink runs: faults and warnings, then the heating/cooling lamps.
    std::function<void()> show_fault_lamps;
    std::function<void()> show_warning_lamps;
    std::function<void()> show_hcm_lamps;
};

// Runs a hook when it is set.
template <typename F, typename... Args>
void call_hook(const F& hook, Args&&... args) {
    if (hook) hook(std::forward<Args>(args)...);
}

}  // namespace bms
