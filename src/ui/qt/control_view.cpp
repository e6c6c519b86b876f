#include "ui/qt/control_view.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "ui/embedded_files.h"
#include "ui/jpeg_image.h"
#include "ui/qt/lamp_widget.h"
#include "ui/qt/qt_text.h"

namespace ui {

namespace {

QPixmap load_picture(const std::string& path) {
    if (path.empty()) return {};
    auto bytes = embedded_file(path);
    if (!bytes) return {};
    auto image = decode_jpeg(*bytes);
    if (!image) return {};
    const QImage view(image->rgb.data(), image->width, image->height, image->width * 3, QImage::Format_RGB888);
    return QPixmap::fromImage(view.copy());
}

// Qt changes a check box or radio button that is clicked (by the mouse, Space, an arrow key in its
// group or the accessible "press") in nextCheckState() and emits clicked after it; anything else the
// user does to its state (the accessible "toggle") calls setChecked(), which emits toggled alone.
// The flag, set while a click changes the state, tells the two apart when toggled comes.
template <typename Button>
class StateButton : public Button, public ClickFlag {
public:
    using Button::Button;

protected:
    void nextCheckState() override {
        clicking = true;
        Button::nextCheckState();
        clicking = false;
    }
};

// The tallest label box that still holds a caption rather than a block of text.
constexpr int two_line_label_height = 40;

QWidget* make_widget(Control& c, QWidget* parent, const QPixmap& picture) {
    switch (c.kind()) {
        case ControlKind::label: {
            auto* label = new QLabel(parent);
            label->setTextFormat(Qt::PlainText);  // received text is shown as it is, never as markup
            label->setWordWrap(true);
            // A caption of one or two lines sits in the middle of its box (a coloured bar keeps a
            // margin above its text); a taller box holds a block of text that starts at its top.
            const Qt::Alignment across = c.align == "center" ? Qt::AlignHCenter
                                         : c.align == "right" ? Qt::AlignRight
                                                              : Qt::AlignLeft;
            label->setAlignment(across | (c.height() <= two_line_label_height ? Qt::AlignVCenter : Qt::AlignTop));
            label->setAutoFillBackground(true);
            return label;
        }
        case ControlKind::button: {
            auto* button = new QPushButton(parent);
            button->setAutoDefault(false);
            if (!picture.isNull()) {
                button->setIcon(QIcon(picture));
                button->setIconSize(picture.size());
            }
            return button;
        }
        case ControlKind::edit:
            if (c.multiline) {
                auto* edit = new QPlainTextEdit(parent);
                edit->setReadOnly(c.readonly);
                return edit;
            } else {
                auto* edit = new QLineEdit(parent);
                edit->setReadOnly(c.readonly);
                if (c.masked) edit->setEchoMode(QLineEdit::Password);
                if (c.max_length > 0) edit->setMaxLength(c.max_length);
                return edit;
            }
        case ControlKind::check: {
            auto* check = new StateButton<QCheckBox>(parent);
            check->setAutoFillBackground(true);
            return check;
        }
        case ControlKind::radio: {
            auto* radio = new StateButton<QRadioButton>(parent);
            radio->setAutoFillBackground(true);
            return radio;
        }
        case ControlKind::group:
            return new QGroupBox(parent);
        case ControlKind::picture: {
            auto* box = new QLabel(parent);
            box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            box->setPixmap(picture);
            return box;
        }
        case ControlKind::shape:
            return new LampWidget(parent);
        case ControlKind::combo: {
            auto* combo = new QComboBox(parent);
            combo->setMaxVisibleItems(16);
            return combo;
        }
        case ControlKind::tabs:
            return new QTabWidget(parent);
        case ControlKind::progress: {
            auto* bar = new QProgressBar(parent);
            bar->setRange(0, 100);
            bar->setTextVisible(false);
            return bar;
        }
    }
    return new QWidget(parent);
}

QString widget_name(const Control& c) {
    return to_qstring(c.name());
}

}  // namespace

ControlView::ControlView(Control& control, QWidget* parent) : control_(control) {
    picture_ = load_picture(control.picture);
    widget_ = make_widget(control, parent, picture_);
    widget_->setObjectName(widget_name(control));
    widget_->setAccessibleDescription(widget_name(control));
    if (control.kind() == ControlKind::tabs) apply_pages();
}

bool ControlView::changing_by_click() const {
    auto* flag = dynamic_cast<const ClickFlag*>(widget_);
    return flag && flag->clicking;
}

QWidget* ControlView::page(int n) const {
    auto* tabs = qobject_cast<QTabWidget*>(widget_);
    return tabs ? tabs->widget(n) : nullptr;
}

void ControlView::apply() {
    const QSignalBlocker blocker(widget_);
    const Control& c = control_;
    if (c.has_geometry() &&
        (first_ || c.left() != left_ || c.top() != top_ || c.width() != width_ || c.height() != height_)) {
        widget_->setGeometry(c.left(), c.top(), std::max(0, c.width()), std::max(0, c.height()));
        left_ = c.left();
        top_ = c.top();
        width_ = c.width();
        height_ = c.height();
    }
    if (first_ || c.enabled() != enabled_) widget_->setEnabled(enabled_ = c.enabled());
    // Children show with their window; only a hidden one needs telling at first.
    if (first_ ? !c.visible() : c.visible() != visible_) widget_->setVisible(visible_ = c.visible());
    apply_colours();
    apply_kind();
    first_ = false;
}

void ControlView::apply_colours() {
    const Control& c = control_;
    if (!first_ && c.bg() == bg_ && c.fg() == fg_) return;
    bg_ = c.bg();
    fg_ = c.fg();
    QPalette::ColorRole back = QPalette::Window, text = QPalette::WindowText;
    switch (c.kind()) {
        case ControlKind::label:
        case ControlKind::check:
        case ControlKind::radio:
        case ControlKind::group:
            break;
        case ControlKind::edit:
        case ControlKind::combo:
            back = QPalette::Base;
            text = QPalette::Text;
            break;
        case ControlKind::button:
            back = QPalette::Button;
            text = QPalette::ButtonText;
            break;
        default:
            return;  // tabs, pictures, lamps and bars keep the style's colours
    }
    QPalette palette = widget_->palette();
    // A group box's background is its container's; only its caption takes the text colour.
    if (bg_ != no_colour && c.kind() != ControlKind::group) {
        palette.setColor(back, to_qcolor(bg_));
        if (c.kind() == ControlKind::combo) palette.setColor(QPalette::Button, to_qcolor(bg_));
    }
    // Disabled text keeps the style's grey, as a user expects of a control that takes no input.
    if (fg_ != no_colour)
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, text, to_qcolor(fg_));
            if (c.kind() == ControlKind::combo) palette.setColor(group, QPalette::ButtonText, to_qcolor(fg_));
        }
    widget_->setPalette(palette);
}

void ControlView::apply_kind() {
    const Control& c = control_;
    const bool text_changed = first_ || c.text() != text_;
    switch (c.kind()) {
        case ControlKind::label:
            if (text_changed) static_cast<QLabel*>(widget_)->setText(to_display_text(c.text()));
            break;
        case ControlKind::button:
            if (text_changed) static_cast<QPushButton*>(widget_)->setText(to_display_text(c.text()));
            break;
        case ControlKind::check:
        case ControlKind::radio: {
            auto* button = static_cast<QAbstractButton*>(widget_);
            if (text_changed) button->setText(to_display_text(c.text()));
            // The model keeps a radio group exclusive; Qt's own exclusivity could not show a group
            // with nothing checked, so it is lifted while the state is put on the button.
            if (radio_group) radio_group->setExclusive(false);
            button->setChecked(c.checked());
            if (radio_group) radio_group->setExclusive(true);
            break;
        }
        case ControlKind::group:
            if (text_changed) static_cast<QGroupBox*>(widget_)->setTitle(to_display_text(c.text()));
            break;
        case ControlKind::edit:
            apply_edit_text();
            break;
        case ControlKind::shape:
            static_cast<LampWidget*>(widget_)->set_fill(to_qcolor(c.fill() == no_colour ? 0xFFFFFF : c.fill()));
            break;
        case ControlKind::combo: {
            auto* combo = static_cast<QComboBox*>(widget_);
            if (first_ || c.items() != items_) {
                items_ = c.items();
                combo->clear();
                for (const auto& item : items_) combo->addItem(to_qstring(item));
            }
            if (combo->currentIndex() != c.index()) combo->setCurrentIndex(c.index());
            break;
        }
        case ControlKind::tabs: {
            apply_pages();
            auto* tabs = static_cast<QTabWidget*>(widget_);
            if (c.index() >= 0 && c.index() < tabs->count() && tabs->currentIndex() != c.index())
                tabs->setCurrentIndex(c.index());
            break;
        }
        case ControlKind::progress:
            static_cast<QProgressBar*>(widget_)->setValue(std::clamp(c.value(), 0, 100));
            break;
        case ControlKind::picture:
            break;
    }
    text_ = c.text();
}

void ControlView::apply_edit_text() {
    const std::string& text = control_.text();
    if (auto* line = qobject_cast<QLineEdit*>(widget_)) {
        // Compared with what the widget holds, so a user's own typing is not set back over itself.
        const QString want = to_qstring(text);
        if (line->text() != want) line->setText(want);
        return;
    }
    auto* box = static_cast<QPlainTextEdit*>(widget_);
    QScrollBar* bar = box->verticalScrollBar();
    const bool at_bottom = bar->value() == bar->maximum();
    QTextDocument* doc = box->document();
    // Logs grow at their end many times a second: add only the new tail when the box still holds
    // exactly what was last put there (the document's revision tells whether the user edited it).
    const bool unchanged_since = !first_ && doc->revision() == document_revision_;
    if (unchanged_since && text == text_) return;
    if (unchanged_since && text.size() > text_.size() && text.compare(0, text_.size(), text_) == 0 &&
        (text_.empty() || text_.back() != '\r')) {
        QTextCursor end(doc);
        end.movePosition(QTextCursor::End);
        end.insertText(to_display_text(text.substr(text_.size())));
    } else if (from_display_text(box->toPlainText()) != text) {
        box->setPlainText(to_display_text(text));
    }
    document_revision_ = doc->revision();
    if (at_bottom) bar->setValue(bar->maximum());
}

void ControlView::apply_pages() {
    auto* tabs = static_cast<QTabWidget*>(widget_);
    const auto& pages = control_.pages();
    if (!first_ && pages == pages_) return;
    for (int n = 0; n < static_cast<int>(pages.size()); ++n) {
        const QString caption = to_display_text(pages[n]);
        if (n >= tabs->count()) {
            auto* page = new QWidget;
            // Pages have the window's grey, which the controls' default colours are made for.
            page->setAutoFillBackground(true);
            page->setObjectName(widget_name(control_) + QStringLiteral("/") + QString::number(n));
            tabs->addTab(page, caption);
        } else if (tabs->tabText(n) != caption) {
            tabs->setTabText(n, caption);
        }
    }
    pages_ = pages;
}

}  // namespace ui
