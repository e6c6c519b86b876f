/*
 * Holds the model state of a window: a setter that really changes a value tells the observer, if
 * one is attached. The name maps own the controls and timers, while the order vectors beside them
 * hold plain pointers in creation order. Lookups by name return null on a miss, and control() and
 * timer() turn that into an exception.
 */
#include "ui/window.h"

#include <stdexcept>

#include "ui/platform.h"

namespace ui {

Window::Window(Platform& platform, std::string name) : platform_(platform), name_(std::move(name)) {}

// Members go in reverse order of declaration: parts_ first, then the timers, whose destructors
// call the platform, then the controls.
Window::~Window() = default;

void Window::notify_window() {
    if (observer) observer->window_changed(*this);
}
void Window::notify_control(Control& c) {
    if (observer) observer->control_changed(c);
}

void Window::set_title(const std::string& title) {
    if (title_ == title) return;
    title_ = title;
    notify_window();
}

// on_resized runs last, after the field is stored and the observer told, so its handler reads the
// new size. Setting the value already held fires nothing.
#define BMS_WINDOW_SETTER(fn, field, resize) \
    void Window::fn(int v) {                 \
        if (field == v) return;              \
        field = v;                           \
        notify_window();                     \
        if (resize && on_resized) on_resized(); \
    }
BMS_WINDOW_SETTER(set_left, left_, false)
BMS_WINDOW_SETTER(set_top, top_, false)
BMS_WINDOW_SETTER(set_width, width_, true)
BMS_WINDOW_SETTER(set_height, height_, true)
#undef BMS_WINDOW_SETTER

Control& Window::add_control(const std::string& name, ControlKind kind) {
    // emplace keeps an existing entry, so a duplicate name throws before order_ gets a second
    // pointer to it.
    auto [it, fresh] = controls_.emplace(name, std::make_unique<Control>(*this, name, kind));
    if (!fresh) throw std::runtime_error("window " + name_ + ": control defined twice: " + name);
    order_.push_back(it->second.get());
    return *it->second;
}

Timer& Window::add_timer(const std::string& name) {
    auto [it, fresh] = timers_.emplace(name, std::make_unique<Timer>(platform_, name));
    if (!fresh) throw std::runtime_error("window " + name_ + ": timer defined twice: " + name);
    timer_order_.push_back(it->second.get());
    return *it->second;
}

// Real names are tried first, then aliases.
Control* Window::find(std::string_view name) const {
    if (auto it = controls_.find(name); it != controls_.end()) return it->second.get();
    auto alias = aliases_.find(name);
    return alias == aliases_.end() ? nullptr : alias->second;
}

void Window::add_alias(const std::string& alias, Control& control) {
    if (find(alias)) throw std::runtime_error("window " + name_ + " already has a control " + alias);
    aliases_.emplace(alias, &control);
}

Timer* Window::find_timer(std::string_view name) const {
    auto it = timers_.find(name);
    return it == timers_.end() ? nullptr : it->second.get();
}

Control& Window::control(std::string_view name) const {
    if (auto* c = find(name)) return *c;
    throw std::runtime_error("window " + name_ + " has no control " + std::string(name));
}

Timer& Window::timer(std::string_view name) const {
    if (auto* t = find_timer(name)) return *t;
    throw std::runtime_error("window " + name_ + " has no timer " + std::string(name));
}

// Only buttons that were checked are cleared and reported; radios with an empty group name count
// as one group.
void Window::uncheck_group_except(Control& radio) {
    for (Control* c : order_) {
        if (c == &radio || c->kind() != ControlKind::radio || c->group != radio.group) continue;
        if (c->checked_) {
            c->checked_ = false;
            c->changed();
        }
    }
}

}  // namespace ui
