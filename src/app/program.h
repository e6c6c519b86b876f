#pragma once
// One Program per run (tests make many): the program-wide state values, the open windows, the link
// objects and the release profile. Routines are plain functions over it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/frame_decoders.h"
#include "app/hooks.h"
#include "app/program_state.h"
#include "app/release.h"
#include "ui/platform.h"
#include "ui/window.h"

namespace bms {

class Program {
public:
    Program(ui::Platform& platform, const Release& release);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    ui::Platform& platform;
    const Release& release;
    ProgramState state;
    Hooks hooks;
    FrameDecoders frame_decoders;
    std::unique_ptr<ui::SerialPort> serial;
    std::unique_ptr<ui::TcpClient> tcp;
    // The update check's own client, beside the BMS link (earlier releases only use it).
    std::unique_ptr<ui::TcpClient> update_client;

    // Opens MainWindow; its created event runs the start-up sequence.
    void start();

    // A window "exists" from its creation until its destruction.
    ui::Window* window(std::string_view name) const;
    bool window_exists(std::string_view name) const { return window(name) != nullptr; }
    // The main window; only valid after start().
    ui::Window& main() const;
    // The main window while it exists, else nullptr; kept at hand, as received lines ask for it
    // several times each.
    ui::Window* main_window() const { return main_window_; }
    // Creates a window from its definition (bound, shown, created event run); an existing one is
    // returned as it is. nullptr when the window has no definition in this release.
    ui::Window* open_window(const std::string& name);
    // The same for a window the caller has built (a test's own window); an open window of that name
    // is returned as it is and the new one dropped.
    ui::Window* open_built_window(std::unique_ptr<ui::Window> built);
    // Destroys a window if it exists (its closing event runs first).
    void destroy_window(const std::string& name);
    // The user closes a window.
    void close_window_by_user(const std::string& name);

    // The wait of a handler that waits: ms milliseconds while events keep being dispatched, so
    // received lines, timer ticks and other clicks run nested inside it. True when `window` (the
    // handler's own) still exists afterwards; when false the handler stops at once and touches none
    // of that window's controls. A window destroyed during a wait is kept hidden, its timers
    // stopped, until no wait is running, so the frames of the handlers suspended in it stay valid
    // and a window opened anew under the same name is never mistaken for it.
    bool wait_while_dispatching(const ui::Window& window, int ms);
    // How many waits are running now (nested ones count each).
    int wait_depth() const { return wait_depth_; }

    // Code that binds a window's controls and events when it is created. Several subsystems may
    // bind parts of one window; binders run in the order they were added.
    using WindowBinder = std::function<void(Program&, ui::Window&)>;
    void add_window_binder(const std::string& window_name, WindowBinder binder);

    // Program-wide values by name, for tests and diagnostics (a scenario's `expect state`); any
    // subsystem or module registers its own. A name registered twice throws std::logic_error.
    void add_state_value(const std::string& name, std::function<std::string()> read);
    bool read_state_value(const std::string& name, std::string& value) const;

    // Save routines by name, so one window can run another's save exactly as its button does. A
    // name given twice throws std::logic_error.
    void add_save_routine(const std::string& name, std::function<void()> run);
    // False, and nothing done, for a name no window has given.
    bool run_save_routine(std::string_view name) const;

    // A module's own state: one object of type T per Program, made on first use (T() or T(Program&))
    // and kept until the Program goes, so what a module keeps across closing its window survives it.
    template <typename T>
    T& module_state() {
        for (const ModuleState& m : module_states_)
            if (m.tag == &module_tag<T>) return *static_cast<T*>(m.object.get());
        std::shared_ptr<T> made;
        if constexpr (std::is_constructible_v<T, Program&>)
            made = std::make_shared<T>(*this);
        else
            made = std::make_shared<T>();
        T& ref = *made;
        module_states_.push_back({&module_tag<T>, std::move(made)});
        return ref;
    }

    // Text substitutions of the window definitions (support address and other named defaults).
    std::map<std::string, std::string> form_placeholders() const;

private:
    template <typename T>
    static constexpr char module_tag = 0;
    struct ModuleState {
        const char* tag;
        std::shared_ptr<void> object;
    };
    std::vector<ModuleState> module_states_;
    std::map<std::string, std::function<void()>, std::less<>> save_routines_;
    std::map<std::string, std::unique_ptr<ui::Window>, std::less<>> windows_;
    std::map<std::string, std::vector<WindowBinder>> binders_;
    std::map<std::string, std::function<std::string()>> state_values_;
    // The open windows in the order they opened, for lookups by name: a few at a time, and
    // received lines ask several times each.
    struct OpenWindow {
        std::string_view name;  // the key in windows_
        ui::Window* window;
    };
    std::vector<OpenWindow> open_windows_;
    ui::Window* main_window_ = nullptr;
    int wait_depth_ = 0;
    // Windows destroyed while a wait was running; freed once none runs.
    std::vector<std::unique_ptr<ui::Window>> retired_windows_;
    void free_retired_windows();
};

}  // namespace bms
