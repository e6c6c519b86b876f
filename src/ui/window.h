#pragma once
// A window: title, place and size, its controls by window-definition name, its timers and events.
#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/event.h"
#include "ui/timer.h"

namespace ui {

class Platform;

// Told of every model change, so a view can repaint later (coalesced) without the program waiting.
class WindowObserver {
public:
    virtual ~WindowObserver() = default;
    virtual void window_changed(Window& window) = 0;
    virtual void control_changed(Control& control) = 0;
};

class Window {
public:
    Window(Platform& platform, std::string name);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const std::string& name() const { return name_; }
    Platform& platform() const { return platform_; }

    const std::string& title() const { return title_; }
    void set_title(const std::string& title);
    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void set_left(int v);
    void set_top(int v);
    void set_width(int v);
    void set_height(int v);

    Control& add_control(const std::string& name, ControlKind kind);
    // A second name under which an existing control is found (a row that an older layout uses for
    // another number, say); it is not a control of its own.
    void add_alias(const std::string& alias, Control& control);
    Timer& add_timer(const std::string& name);

    // Lookup by window-definition name; nullptr when absent.
    Control* find(std::string_view name) const;
    Timer* find_timer(std::string_view name) const;
    // Lookup that must succeed: binding a misspelt name fails when the window is created.
    Control& control(std::string_view name) const;
    Timer& timer(std::string_view name) const;
    const std::vector<Control*>& controls() const { return order_; }
    const std::vector<Timer*>& timers() const { return timer_order_; }

    Event on_created;
    Event on_closing;  // last event before the window is destroyed
    Event on_resized;

    // Radio buttons of one group are kept exclusive.
    void uncheck_group_except(Control& radio);

    // One object of type T kept with this window: a subsystem's controls looked up once, for code
    // that writes them for every received frame. Made as T(window, args...) on first use (later
    // calls ignore args), so a binder that asks for it makes a misspelt name fail when the window
    // is created; destroyed with the window.
    template <typename T, typename... Args>
    T& part(Args&&... args) {
        for (const Part& p : parts_)
            if (p.tag == &part_tag<T>) return *static_cast<T*>(p.object.get());
        auto made = std::make_shared<T>(*this, std::forward<Args>(args)...);
        T& ref = *made;
        parts_.push_back({&part_tag<T>, std::move(made)});
        return ref;
    }

    WindowObserver* observer = nullptr;
    void notify_control(Control& c);

private:
    void notify_window();
    Platform& platform_;
    std::string name_;
    std::string title_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    // Hashed by name, looked up by string_view: decoders look labels up for every frame.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::unique_ptr<Control>, NameHash, std::equal_to<>> controls_;
    std::unordered_map<std::string, Control*, NameHash, std::equal_to<>> aliases_;
    std::vector<Control*> order_;
    std::unordered_map<std::string, std::unique_ptr<Timer>, NameHash, std::equal_to<>> timers_;
    std::vector<Timer*> timer_order_;
    // One address per part type.
    template <typename T>
    static constexpr char part_tag = 0;
    struct Part {
        const char* tag;
        std::shared_ptr<void> object;
    };
    std::vector<Part> parts_;  // after the controls: destroyed before them
};

}  // namespace ui
