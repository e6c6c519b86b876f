/*
 * Keeps the state of one control and turns user actions into state changes and events. A setter
 * stores the new value first and then calls changed(), which bumps the revision and notifies the
 * window; a single value equal to the stored one returns early and does neither. The user_* calls
 * check that input is accepted, go through the same setters and fire their event last, so a
 * handler sees the new state. The text may also come from a TextSource, which fills text_ only
 * when somebody reads it.
 */
#include "ui/control.h"

#include "ui/window.h"

namespace ui {

namespace {
struct KindName {
    ControlKind kind;
    const char* name;
};
// Both lookups below read this one table. A ControlKind without a row here is named "?" and cannot
// be used in a window definition.
constexpr KindName kind_names[] = {
    {ControlKind::label, "label"},   {ControlKind::button, "button"},   {ControlKind::edit, "edit"},
    {ControlKind::check, "check"},   {ControlKind::radio, "radio"},     {ControlKind::group, "group"},
    {ControlKind::picture, "picture"}, {ControlKind::shape, "shape"},   {ControlKind::combo, "combo"},
    {ControlKind::tabs, "tabs"},     {ControlKind::progress, "progress"},
};
}  // namespace

const char* kind_name(ControlKind kind) {
    for (const auto& k : kind_names)
        if (k.kind == kind) return k.name;
    return "?";
}

// On an unknown name `kind` keeps whatever it held, so callers must test the result before using
// it.
bool kind_from_name(const std::string& name, ControlKind& kind) {
    for (const auto& k : kind_names)
        if (name == k.name) {
            kind = k.kind;
            return true;
        }
    return false;
}

Control::Control(Window& window, std::string name, ControlKind kind)
    : window_(window), name_(std::move(name)), kind_(kind) {
    // A combo starts without items, so nothing can be selected yet; other kinds start at index 0.
    if (kind_ == ControlKind::combo) index_ = -1;
}

void Control::changed() {
    ++revision_;
    window_.notify_control(*this);
}

namespace {

// Labels hold a few bytes: a plain loop is quicker than a library call for them.
bool same_text(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.size() > 32) return a == b;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

// Const because text() calls it on a read. The stale flag drops before the source writes, so a
// text() call from inside write_text returns the buffer instead of recursing.
void Control::write_source_text() const {
    source_stale_ = false;
    text_.clear();
    source_->write_text(text_);
}

void Control::set_text_source(std::shared_ptr<const TextSource> source) {
    source_ = std::move(source);
    // Nothing is written yet, only marked for the next read. The flag is set only while source_ is
    // non-null, which write_source_text relies on when it dereferences it.
    source_stale_ = source_ != nullptr;
    changed();
}

void Control::text_source_changed() {
    if (!source_) return;
    source_stale_ = true;
    changed();
}

void Control::set_text(std::string_view text) {
    if (source_) {
        // The pending text is written out before the source goes, so the comparison below is
        // against what text() would have returned.
        if (source_stale_) write_source_text();
        source_.reset();
    }
    if (same_text(text_, text)) return;
    if (text.size() <= 32 && text.size() <= text_.capacity()) {
        // In place, without the general assignment's checks for overlap and growth.
        text_.resize(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) text_[i] = text[i];
    } else {
        text_.assign(text);
    }
    changed();
}
void Control::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    changed();
}
void Control::set_visible(bool on) {
    if (visible_ == on) return;
    visible_ = on;
    changed();
}
void Control::set_checked(bool on) {
    // Runs before the equality test, so checking a radio that is already on still unchecks the
    // others of its group.
    if (on && kind_ == ControlKind::radio) window_.uncheck_group_except(*this);
    if (checked_ == on) return;
    checked_ = on;
    changed();
}
void Control::set_index(int index) {
    // With three entries, index 3 clears a combo's selection to -1, while a tabs control ignores
    // the call and keeps its page.
    if (kind_ == ControlKind::combo && (index < -1 || index >= static_cast<int>(items_.size()))) index = -1;
    if (kind_ == ControlKind::tabs && (index < 0 || index >= static_cast<int>(pages_.size()))) return;
    if (index_ == index) return;
    index_ = index;
    changed();
}
void Control::set_items(std::vector<std::string> items) {
    items_ = std::move(items);
    // The selection is kept by position, not by text: index 4 survives a new list of five items
    // but becomes -1 with three.
    if (index_ >= static_cast<int>(items_.size())) index_ = -1;
    changed();
}
void Control::set_page_text(int page, const std::string& text) {
    if (page < 0) return;
    // The list grows on demand: naming page 2 first creates pages 0 and 1 with empty texts.
    if (page >= static_cast<int>(pages_.size())) pages_.resize(page + 1);
    if (pages_[page] == text) return;
    pages_[page] = text;
    changed();
}
void Control::set_value(int value) {
    if (value_ == value) return;
    value_ = value;
    changed();
}
void Control::set_bg(Colour c) {
    if (bg_ == c) return;
    bg_ = c;
    changed();
}
void Control::set_fg(Colour c) {
    if (fg_ == c) return;
    fg_ = c;
    changed();
}
void Control::set_fill(Colour c) {
    if (fill_ == c) return;
    fill_ = c;
    changed();
}
void Control::set_geometry(int left, int top, int width, int height) {
    // Set before the comparison, so a control explicitly placed at 0, 0 with size 0 still counts
    // as having a geometry.
    has_geometry_ = true;
    if (left_ == left && top_ == top && width_ == width && height_ == height) return;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    changed();
}

bool Control::accepts_input() const { return enabled_ && visible_; }

// Any kind can be clicked, but only check and radio change state. Clicking a radio that is already
// on leaves it on and still fires on_click.
bool Control::user_click() {
    if (!accepts_input()) return false;
    if (kind_ == ControlKind::check) set_checked(!checked_);
    if (kind_ == ControlKind::radio) set_checked(true);
    if (on_click) on_click();
    return true;
}

bool Control::user_type(const std::string& text) {
    if (!accepts_input() || kind_ != ControlKind::edit) return false;
    std::string t = text;
    set_text(t);
    if (on_change) on_change();
    return true;
}

// Stricter than set_index: an index outside the items, -1 included, is refused rather than
// clearing the selection. Choosing the current item again still fires on_change.
bool Control::user_select(int index) {
    if (!accepts_input() || kind_ != ControlKind::combo) return false;
    if (index < 0 || index >= static_cast<int>(items_.size())) return false;
    set_index(index);
    if (on_change) on_change();
    return true;
}

bool Control::user_tab(int page) {
    if (!accepts_input() || kind_ != ControlKind::tabs) return false;
    if (page < 0 || page >= static_cast<int>(pages_.size())) return false;
    set_index(page);
    if (on_change) on_change();
    return true;
}

}  // namespace ui
