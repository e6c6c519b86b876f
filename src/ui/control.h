#pragma once
// A control of a window: the toolkit-independent model the program reads and writes. A view (the Qt
// platform) mirrors it; user actions come in through the user_* calls, which alone fire events.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/event.h"

namespace ui {

enum class ControlKind { label, button, edit, check, radio, group, picture, shape, combo, tabs, progress };

const char* kind_name(ControlKind kind);
bool kind_from_name(const std::string& name, ControlKind& kind);

class Window;

// A text its owner keeps in its own form and writes out only when it is read: a log that changes
// for every received line is not put together for every line.
class TextSource {
public:
    virtual ~TextSource() = default;
    virtual void write_text(std::string& out) const = 0;
};

// Colours are Windows values 0x00BBGGRR.
using Colour = std::uint32_t;
inline constexpr Colour no_colour = 0xFFFFFFFFu;

class Control {
public:
    Control(Window& window, std::string name, ControlKind kind);
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    ControlKind kind() const { return kind_; }
    Window& window() const { return window_; }

    // Program-side accessors: writes never fire this control's events.
    const std::string& text() const {
        if (source_stale_) write_source_text();
        return text_;
    }
    void set_text(std::string_view text);
    // The text is the source's from now on; the owner calls text_source_changed after each change.
    // Any other write of the text (set_text, a user's typing) ends that, keeping the text it had.
    void set_text_source(std::shared_ptr<const TextSource> source);
    void text_source_changed();
    const TextSource* text_source() const { return source_.get(); }
    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    bool visible() const { return visible_; }
    void set_visible(bool on);
    bool checked() const { return checked_; }
    void set_checked(bool on);  // a radio being checked unchecks the others of its group
    int index() const { return index_; }
    void set_index(int index);  // combo: current item (-1 none); tabs: page shown
    const std::vector<std::string>& items() const { return items_; }
    void set_items(std::vector<std::string> items);
    const std::vector<std::string>& pages() const { return pages_; }
    void set_page_text(int page, const std::string& text);
    int value() const { return value_; }
    void set_value(int value);
    Colour bg() const { return bg_; }
    void set_bg(Colour c);
    Colour fg() const { return fg_; }
    void set_fg(Colour c);
    Colour fill() const { return fill_; }
    void set_fill(Colour c);
    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void set_geometry(int left, int top, int width, int height);
    bool has_geometry() const { return has_geometry_; }

    // Fixed at creation from the window definition.
    bool masked = false;
    bool multiline = false;
    bool readonly = false;
    int max_length = 0;
    std::string align;   // label text: "" (left), "center" or "right"
    std::string group;   // radio group key
    std::string parent;  // container control name, empty = the window
    int page = -1;       // page of a tabs parent
    std::string picture; // embedded picture path

    // Events, bound by the program.
    Event on_click;
    Event on_change;

    // User actions (the view or a scenario). Return false when the control takes no input now
    // (disabled, invisible or its window closed).
    bool user_click();
    bool user_type(const std::string& text);
    bool user_select(int index);
    bool user_tab(int page);
    bool accepts_input() const;

    // Bumped on every change so views can repaint lazily.
    std::uint64_t revision() const { return revision_; }

private:
    void changed();
    Window& window_;
    std::string name_;
    ControlKind kind_;
    void write_source_text() const;
    mutable std::string text_;
    std::shared_ptr<const TextSource> source_;
    mutable bool source_stale_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    bool checked_ = false;
    int index_ = 0;
    int value_ = 0;
    std::vector<std::string> items_;
    std::vector<std::string> pages_;
    Colour bg_ = no_colour, fg_ = no_colour, fill_ = no_colour;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool has_geometry_ = false;
    std::uint64_t revision_ = 0;
    friend class Window;
};

}  // namespace ui
