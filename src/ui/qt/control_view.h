#pragma once
// One control's widget and what of the model was last put on it, so an update touches only what
// changed. The widget is owned by its Qt parent; the model control by its window.
#include <QPixmap>
#include <string>
#include <vector>

#include "ui/control.h"

class QButtonGroup;
class QWidget;

namespace ui {

// Set on a check box's or radio button's widget while a click is changing its state.
struct ClickFlag {
    bool clicking = false;
};

class ControlView {
public:
    // Builds the widget of the control's kind inside parent.
    ControlView(Control& control, QWidget* parent);
    ControlView(const ControlView&) = delete;
    ControlView& operator=(const ControlView&) = delete;

    Control& control() const { return control_; }
    QWidget* widget() const { return widget_; }
    // The page widget n of a tab control; nullptr for other kinds or a page it does not have.
    QWidget* page(int n) const;
    // A check box or radio button whose state a click is changing now (its clicked signal follows).
    bool changing_by_click() const;

    // Model to widget, with the widget's signals blocked: the program's writes fire no events.
    void apply();
    // Whether apply() has put the model on the widget yet.
    bool set_up() const { return !first_; }

    // The exclusive group the radio button is in (radios only).
    QButtonGroup* radio_group = nullptr;
    bool dirty = false;

private:
    void apply_colours();
    void apply_kind();
    void apply_edit_text();
    void apply_pages();

    Control& control_;
    QWidget* widget_ = nullptr;
    QPixmap picture_;

    // Last applied state.
    bool first_ = true;
    std::string text_;
    bool enabled_ = true, visible_ = true;
    std::vector<std::string> items_, pages_;
    Colour bg_ = no_colour, fg_ = no_colour;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    int document_revision_ = -1;  // multi-line boxes: the document as last applied
};

}  // namespace ui
