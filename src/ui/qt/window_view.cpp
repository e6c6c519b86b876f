#include "ui/qt/window_view.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>

#include "ui/qt/control_view.h"
#include "ui/qt/flow_layout.h"
#include "ui/qt/qt_platform.h"
#include "ui/qt/qt_text.h"

namespace ui {

namespace {

// The model's width and height are the window's outer frame, its controls' places are inside the
// client area (about 1008 by 521 of a 1024 by 560 frame). Qt sizes the client area, so the view adds
// and takes off a fixed frame, the same both ways whatever the window manager draws.
constexpr int frame_extra_width = 16;
constexpr int frame_extra_height = 39;

// Updates are put on the widgets at most this often while the program keeps changing controls.
constexpr int update_interval_ms = 16;

}  // namespace

WindowView::WindowView(Window& window, QtPlatform& platform) : window_(&window), platform_(platform) {
    setObjectName(to_qstring(window.name()));
    setAccessibleDescription(objectName());
    build(window.controls());
    update_timer_.setSingleShot(true);
    connect(&update_timer_, &QTimer::timeout, this, [this] { apply_changes(); });
    window.observer = this;
    // Shown at the first update, so what the window's created event changes is there from the start.
    update_timer_.start(0);
}

WindowView::~WindowView() {
    // The model window may already be gone; the children go first, while this view still exists to
    // receive (and ignore) what they signal on their way out.
    window_ = nullptr;
    update_timer_.stop();
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void WindowView::detach() {
    if (!window_) return;
    window_->observer = nullptr;
    window_ = nullptr;
    update_timer_.stop();
    dirty_.clear();
    hide();
}

ControlView& WindowView::build(Control& control, std::set<const Control*>& building) {
    if (auto it = views_.find(&control); it != views_.end()) return *it->second;
    QWidget* parent = container_of(control, building);
    // Building the parent chain may have built this control already (a parent loop broken there).
    if (auto it = views_.find(&control); it != views_.end()) return *it->second;
    auto made = std::make_unique<ControlView>(control, parent);
    ControlView& view = *made;
    views_.emplace(&control, std::move(made));
    by_widget_[view.widget()] = &view;
    if (control.kind() == ControlKind::radio) {
        QButtonGroup*& group = radio_groups_[control.group];
        if (!group) group = new QButtonGroup(this);
        group->addButton(static_cast<QAbstractButton*>(view.widget()));
        view.radio_group = group;
    }
    connect_user_actions(view);
    return view;
}

QWidget* WindowView::container_of(Control& control, std::set<const Control*>& building) {
    if (control.parent.empty()) return this;
    Control* parent = window_->find(control.parent);
    if (!parent || building.count(&control)) {
        platform_.diagnostic(window_->name() + ": control " + control.name() + " has no usable parent " +
                             control.parent + "; it is placed on the window");
        return this;
    }
    building.insert(&control);
    ControlView& container = build(*parent, building);
    building.erase(&control);
    if (parent->kind() != ControlKind::tabs) return container.widget();
    if (QWidget* page = container.page(control.page)) return page;
    platform_.diagnostic(window_->name() + ": control " + control.name() + " names page " +
                         std::to_string(control.page) + " that " + parent->name() + " lacks; it is put on page 0");
    QWidget* first = container.page(0);
    return first ? first : container.widget();
}

void WindowView::connect_user_actions(ControlView& view) {
    QWidget* w = view.widget();
    ControlView* v = &view;
    switch (view.control().kind()) {
        case ControlKind::check:
        case ControlKind::radio:
            // A change of state that is no click (the accessible "toggle") is the user's click to the
            // model all the same; a click runs it once, from clicked. A radio unchecked here was
            // unchecked by its group for another; the program's writes come with signals blocked.
            connect(static_cast<QAbstractButton*>(w), &QAbstractButton::toggled, this, [this, v](bool checked) {
                if (!window_ || v->changing_by_click()) return;
                if (!checked && v->control().kind() == ControlKind::radio) return;
                QPointer<WindowView> self(this);
                v->control().user_click();
                if (self) resync(*v);
            });
            [[fallthrough]];
        case ControlKind::button:
            connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, this, [this, v] {
                if (!window_) return;
                QPointer<WindowView> self(this);
                v->control().user_click();
                if (self) resync(*v);
            });
            break;
        case ControlKind::edit:
            if (auto* line = qobject_cast<QLineEdit*>(w)) {
                connect(line, &QLineEdit::textEdited, this, [this, v](const QString& text) {
                    if (!window_) return;
                    QPointer<WindowView> self(this);
                    v->control().user_type(to_utf8(text));
                    if (self) resync(*v);
                });
            } else {
                auto* box = static_cast<QPlainTextEdit*>(w);
                connect(box, &QPlainTextEdit::textChanged, this, [this, v, box] {
                    if (!window_) return;
                    QPointer<WindowView> self(this);
                    v->control().user_type(from_display_text(box->toPlainText()));
                    if (self) resync(*v);
                });
            }
            break;
        case ControlKind::combo:
            connect(static_cast<QComboBox*>(w), &QComboBox::activated, this, [this, v](int index) {
                if (!window_) return;
                QPointer<WindowView> self(this);
                v->control().user_select(index);
                if (self) resync(*v);
            });
            break;
        case ControlKind::tabs:
            connect(static_cast<QTabWidget*>(w), &QTabWidget::currentChanged, this, [this, v](int page) {
                if (!window_) return;
                build_shown_pages();
                QPointer<WindowView> self(this);
                v->control().user_tab(page);
                if (self) resync(*v);
            });
            break;
        case ControlKind::label:
        case ControlKind::picture:
        case ControlKind::shape:
            w->installEventFilter(this);  // clicks on them are the program's click events too
            break;
        case ControlKind::group:
        case ControlKind::progress:
            break;
    }
}

void WindowView::lay_out_unplaced_controls(const std::vector<Control*>& controls) {
    for (Control* c : controls) {
        if (c->has_geometry()) continue;
        QWidget* w = views_.at(c)->widget();
        QWidget* container = w->parentWidget();
        FlowLayout*& layout = layouts_[container];
        if (!layout) layout = new FlowLayout(container);
        layout->addWidget(w);
    }
}

std::optional<std::pair<const Control*, int>> WindowView::hidden_page_of(const Control& control) const {
    const Control* at = &control;
    // Bounded by the control count, so a loop of parents ends.
    for (size_t step = 0; step < window_->controls().size() && !at->parent.empty(); ++step) {
        const Control* parent = window_->find(at->parent);
        if (!parent) break;
        if (parent->kind() == ControlKind::tabs && at->page >= 0 &&
            at->page < static_cast<int>(parent->pages().size())) {
            // What the tab set shows: its widget's page once built, else the model's.
            auto view = views_.find(parent);
            const int shown = view != views_.end() ? static_cast<QTabWidget*>(view->second->widget())->currentIndex()
                                                   : parent->index();
            if (at->page != shown) return std::make_pair(parent, at->page);
        }
        at = parent;
    }
    return std::nullopt;
}

void WindowView::build(const std::vector<Control*>& controls) {
    std::set<const Control*> building;
    for (Control* c : controls) {
        if (views_.count(c)) continue;  // made already, as the container of an earlier one
        if (const auto page = hidden_page_of(*c)) {
            unbuilt_pages_[*page].push_back(c);
            continue;
        }
        build(*c, building);
    }
    // Every widget made just now, also a container that a definition lists after its children
    // (made on their way), is set up the same, in window order, so unplaced controls flow as listed.
    std::vector<Control*> built;
    for (Control* c : window_->controls())
        if (auto it = views_.find(c); it != views_.end() && !it->second->set_up()) built.push_back(c);
    lay_out_unplaced_controls(built);
    for (Control* c : built) {
        ControlView& view = *views_.at(c);
        view.apply();
        // Made after their window was shown: they show themselves.
        if (shown_ && c->visible()) view.widget()->show();
    }
}

void WindowView::build_shown_pages() {
    if (!window_ || unbuilt_pages_.empty()) return;
    for (bool more = true; more;) {
        more = false;
        for (auto it = unbuilt_pages_.begin(); it != unbuilt_pages_.end(); ++it) {
            auto tabs = views_.find(it->first.first);
            if (tabs == views_.end() ||
                static_cast<QTabWidget*>(tabs->second->widget())->currentIndex() != it->first.second)
                continue;
            const std::vector<Control*> controls = std::move(it->second);
            unbuilt_pages_.erase(it);
            build(controls);
            more = true;
            break;
        }
    }
}

bool WindowView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && window_) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        ControlView* v = view_of(watched);
        if (v && mouse->button() == Qt::LeftButton && v->widget()->rect().contains(mouse->position().toPoint())) {
            QPointer<WindowView> self(this);
            v->control().user_click();
            if (self) resync(*v);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

ControlView* WindowView::view_of(QObject* widget) const {
    auto it = by_widget_.find(widget);
    return it == by_widget_.end() ? nullptr : it->second;
}

void WindowView::window_changed(Window&) {
    window_dirty_ = true;
    schedule_update();
}

void WindowView::control_changed(Control& control) {
    auto it = views_.find(&control);
    if (it == views_.end()) return;
    ControlView& view = *it->second;
    if (!view.dirty) {
        view.dirty = true;
        dirty_.push_back(&view);
    }
    schedule_update();
}

void WindowView::resync(ControlView& view) {
    if (!window_) return;  // the action closed the window
    control_changed(view.control());
}

void WindowView::schedule_update() {
    if (!window_ || update_timer_.isActive()) return;
    update_timer_.start(shown_ ? update_interval_ms : 0);
}

void WindowView::apply_changes() {
    if (!window_) return;
    update_timer_.stop();
    applying_ = true;
    std::vector<ControlView*> dirty;
    dirty.swap(dirty_);
    for (ControlView* view : dirty) {
        view->dirty = false;
        view->apply();
    }
    // A tab set the program turned to another page.
    if (!unbuilt_pages_.empty()) build_shown_pages();
    apply_window();
    applying_ = false;
    if (!shown_) {
        shown_ = true;
        show();
    }
}

void WindowView::apply_window() {
    if (!window_dirty_) return;
    window_dirty_ = false;
    const QString title = to_qstring(window_->title());
    if (windowTitle() != title) {
        setWindowTitle(title);
        setAccessibleName(title);
    }
    const Window& w = *window_;
    if (shown_ && w.left() == applied_left_ && w.top() == applied_top_ && w.width() == applied_width_ &&
        w.height() == applied_height_)
        return;
    applied_left_ = w.left();
    applied_top_ = w.top();
    applied_width_ = w.width();
    applied_height_ = w.height();
    move(w.left(), w.top());
    resize(std::max(1, w.width() - frame_extra_width), std::max(1, w.height() - frame_extra_height));
}

void WindowView::closeEvent(QCloseEvent* event) {
    // The program decides: its closing event runs and, when it destroys the window, this view goes.
    event->ignore();
    if (!window_ || platform_.quit_requested()) {
        event->accept();
        return;
    }
    const std::string name = window_->name();
    platform_.user_closed(name);
}

void WindowView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (applying_ || !window_ || !shown_) return;
    applied_width_ = width() + frame_extra_width;
    applied_height_ = height() + frame_extra_height;
    window_->set_width(applied_width_);
    if (window_) window_->set_height(applied_height_);  // the resized event of the width may close it
}

void WindowView::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (applying_ || !window_ || !shown_) return;
    // x() and y() of a window are its frame's place, as the model's left and top are.
    applied_left_ = x();
    applied_top_ = y();
    window_->set_left(applied_left_);
    window_->set_top(applied_top_);
}

}  // namespace ui
