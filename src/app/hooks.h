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
    std::function<void()> toggle_connection;
    std::function<void(const std::string& line)> dispatch_received_line;

    // Cell view of the main window.
    std::function<void()> clear_cell_group_values;
};

// Runs a hook when it is set.
template <typename F, typename... Args>
void call_hook(const F& hook, Args&&... args) {
    if (hook) hook(std::forward<Args>(args)...);
}

}  // namespace bms
