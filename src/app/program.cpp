/*
 * Owns the open windows and takes each from creation to destruction. Opening registers the window,
 * runs its binders, checks for double bindings, and only then tells the platform and fires the
 * created event. Destroying runs the closing event first, while the window can still be found by
 * name. A window destroyed during a wait is set aside until no wait is running. State values and
 * save routines are kept by name, each name accepted once.
 */
#include "app/program.h"

#include <stdexcept>

#include "app/defaults.h"
#include "app/window_catalogue.h"
#include "ui/form_loader.h"

namespace bms {

namespace {

// Two binders that set the same event would leave only the second one's handler: refused when the
// window is created, naming the event (a binder that means to add a handler uses Event::add).
void refuse_rebound_events(ui::Window& w) {
    // All double bindings are collected before the throw, so one message names them all.
    std::string rebound;
    auto check = [&](ui::Event& e, const std::string& what) {
        if (e.rebindings()) rebound += (rebound.empty() ? "" : ", ") + what;
        e.forget_rebindings();
    };
    check(w.on_created, "on_created");
    check(w.on_closing, "on_closing");
    check(w.on_resized, "on_resized");
    for (ui::Control* c : w.controls()) {
        check(c->on_click, c->name() + ".on_click");
        check(c->on_change, c->name() + ".on_change");
    }
    for (ui::Timer* t : w.timers()) check(t->on_tick, t->name() + ".on_tick");
    if (!rebound.empty()) throw std::logic_error(w.name() + ": bound twice: " + rebound);
}

}  // namespace

Program::Program(ui::Platform& p, const Release& r) : platform(p), release(r) {
    // Installation happens in the constructor, so it is done before start() opens MainWindow.
    install_windows(*this);
}

Program::~Program() {
    // Windows go before the links whose events their handlers may reference; their views first.
    for (auto& [name, window] : windows_) platform.window_closing(*window);
    // These hold plain pointers to windows that windows_ owns, so they are cleared before the
    // owner. The closing events do not run here, unlike in destroy_window.
    main_window_ = nullptr;
    open_windows_.clear();
    windows_.clear();
    retired_windows_.clear();
    if (serial) serial->close();
    if (tcp) tcp->close();
    if (update_client) update_client->close();
}

void Program::start() {
    open_window("MainWindow");
}

ui::Window* Program::window(std::string_view name) const {
    // A few windows are open at a time and received lines ask several times each: comparing the
    // lengths first is quicker than the map's ordered search.
    for (const OpenWindow& w : open_windows_)
        if (w.name == name) return w.window;
    return nullptr;
}

ui::Window& Program::main() const {
    // Throws where window() would return null, so code that may run with MainWindow closed has to
    // ask window() first.
    if (!main_window_) throw std::logic_error("MainWindow is not open");
    return *main_window_;
}

std::map<std::string, std::string> Program::form_placeholders() const {
    return {
        {"support_address", defaults::support_address},
        {"default_server_address", defaults::default_server_address},
        {"default_remote_password", defaults::default_remote_password},
        {"supplier_line", defaults::supplier_line},
    };
}

ui::Window* Program::open_window(const std::string& name) {
    // An open window is returned as it is, without a second created event. A name without a form
    // gives null.
    if (ui::Window* w = window(name)) return w;
    free_retired_windows();
    if (!ui::form_exists(name)) return nullptr;
    return open_built_window(ui::build_window(platform, name, ui::FormContext{release.version, form_placeholders()}));
}

ui::Window* Program::open_built_window(std::unique_ptr<ui::Window> built) {
    const std::string name = built->name();
    if (ui::Window* w = window(name)) return w;
    // Moving the unique_ptr below passes on ownership but leaves the window where it is, so this
    // reference stays valid.
    ui::Window& w = *built;
    auto placed = windows_.emplace(name, std::move(built)).first;
    open_windows_.push_back({placed->first, &w});
    if (name == "MainWindow") main_window_ = &w;
    // Binders run in the order they were added, and the window is already registered, so they can
    // reach it through window() or main().
    for (auto& bind : binders_[name]) bind(*this, w);
    refuse_rebound_events(w);
    platform.window_opened(w);
    if (w.on_created) w.on_created();
    // Looked up again because the created event may have destroyed the window; the result is then
    // null.
    return window(name);
}

void Program::destroy_window(const std::string& name) {
    auto it = windows_.find(name);
    if (it == windows_.end()) return;
    ui::Window& w = *it->second;
    if (w.on_closing) w.on_closing();
    platform.window_closing(w);
    // The closing event may itself have destroyed it.
    it = windows_.find(name);
    if (it == windows_.end()) return;
    // Ownership is taken out before the entry is erased, so the object outlives its entry and can
    // still be compared and, during a wait, kept.
    std::unique_ptr<ui::Window> gone = std::move(it->second);
    std::erase_if(open_windows_, [&](const OpenWindow& o) { return o.window == gone.get(); });
    windows_.erase(it);
    if (gone.get() == main_window_) main_window_ = nullptr;
    if (wait_depth_ > 0) {
        // A handler suspended in a wait may belong to it: keep the object, silence its timers.
        for (ui::Timer* t : gone->timers()) t->set_period(0);
        retired_windows_.push_back(std::move(gone));
    } else {
        gone.reset();
        free_retired_windows();
    }
    // Comes last, when the window has left every table.
    if (name == "MainWindow") platform.quit();
}

void Program::free_retired_windows() {
    if (wait_depth_ == 0) retired_windows_.clear();
}

bool Program::wait_while_dispatching(const ui::Window& w, int ms) {
    // A count, not a flag, because a handler dispatched during the wait may itself wait. Windows
    // set aside are freed by a later open or destroy once the count is back at 0.
    ++wait_depth_;
    try {
        platform.wait_dispatching(ms);
    } catch (...) {
        // Without this step the count would stay above 0 after an exception, and windows set aside
        // would be kept until the program object ends.
        --wait_depth_;
        throw;
    }
    --wait_depth_;
    // Compares addresses, so false also covers a window closed and opened again under the same
    // name; the caller must then leave the old one's controls alone. The name of a window
    // destroyed meanwhile can still be read, since destroy_window set the object aside.
    return window(w.name()) == &w;
}

void Program::close_window_by_user(const std::string& name) {
    destroy_window(name);
}

void Program::add_window_binder(const std::string& window_name, WindowBinder binder) {
    // Binders are kept and run at each opening of the window. One added while the window is open
    // takes effect at the next opening.
    binders_[window_name].push_back(std::move(binder));
}

void Program::add_state_value(const std::string& name, std::function<std::string()> read) {
    // emplace leaves an existing entry alone and reports it, so the first registration stands and
    // the second throws.
    if (!state_values_.emplace(name, std::move(read)).second)
        throw std::logic_error("state value " + name + " is registered twice");
}

void Program::add_save_routine(const std::string& name, std::function<void()> run) {
    if (!save_routines_.emplace(name, std::move(run)).second)
        throw std::logic_error("save routine " + name + " is given twice");
}

bool Program::run_save_routine(std::string_view name) const {
    auto it = save_routines_.find(name);
    if (it == save_routines_.end()) return false;
    it->second();
    return true;
}

bool Program::read_state_value(const std::string& name, std::string& value) const {
    auto it = state_values_.find(name);
    if (it == state_values_.end()) return false;
    // The reader runs on each call, so the value is current. For an unknown name the caller's
    // string is left unchanged.
    value = it->second();
    return true;
}

}  // namespace bms
