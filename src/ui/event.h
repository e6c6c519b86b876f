#pragma once
// An event of a window, control or timer: the handlers the program bound to it. Assigning a handler
// replaces what was bound and counts as a rebinding, so the program can refuse two binders that set
// the same event (Program checks when a window is created); `add` binds one more handler that runs
// after those already bound.
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace ui {

class Event {
public:
    Event() = default;
    Event(const Event&) = default;
    Event& operator=(const Event& other) {
        if (this != &other) {
            note_rebinding();
            handlers_ = other.handlers_;
        }
        return *this;
    }
    template <typename F>
    requires(std::is_invocable_v<F&> && !std::is_same_v<std::decay_t<F>, Event>) Event& operator=(F&& handler) {
        note_rebinding();
        handlers_.clear();
        handlers_.emplace_back(std::forward<F>(handler));
        return *this;
    }
    Event& operator=(std::nullptr_t) {
        handlers_.clear();
        return *this;
    }

    void add(std::function<void()> handler) { handlers_.push_back(std::move(handler)); }

    explicit operator bool() const { return !handlers_.empty(); }

    // Runs the handlers in the order they were bound. A handler may destroy the object the event
    // belongs to, so several handlers run from a copy.
    void operator()() const {
        if (handlers_.size() == 1) {
            handlers_.front()();
            return;
        }
        const std::vector<std::function<void()>> handlers = handlers_;
        for (const auto& h : handlers) h();
    }

    // How often a bound handler was replaced.
    std::size_t rebindings() const { return rebindings_; }
    void forget_rebindings() { rebindings_ = 0; }

private:
    void note_rebinding() {
        if (!handlers_.empty()) ++rebindings_;
    }
    std::vector<std::function<void()>> handlers_;
    std::size_t rebindings_ = 0;
};

}  // namespace ui
