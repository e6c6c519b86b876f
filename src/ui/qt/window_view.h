#pragma once
// The widget of one window: built from the model, kept in step with it by coalesced updates, and
// turning the user's actions into the model's user_* calls (which alone fire the program's events).
#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/window.h"

class QButtonGroup;

namespace ui {

class ControlView;
class QtPlatform;

class WindowView : public QWidget, public WindowObserver {
public:
    WindowView(Window& window, QtPlatform& platform);
    ~WindowView() override;

    // The model window is about to go: forget it and hide. The platform deletes the view later from
    // the event loop (the call may come from inside one of this view's own event handlers).
    void detach();
    // Puts every pending model change on the widgets now; shows the window the first time.
    void apply_changes();
    // The model window shown; nullptr once detached.
    Window* model() const { return window_; }

    // WindowObserver: only marks what changed; the widgets follow at the next update.
    void window_changed(Window& window) override;
    void control_changed(Control& control) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ControlView& build(Control& control, std::set<const Control*>& building);
    QWidget* container_of(Control& control, std::set<const Control*>& building);
    void connect_user_actions(ControlView& view);
    // The tab page (tab set, page) a control is on that is not shown now, innermost first; none
    // for a control on shown pages only.
    std::optional<std::pair<const Control*, int>> hidden_page_of(const Control& control) const;
    // Builds the controls of every tab page that has come up since, with their state and places.
    void build_shown_pages();
    void build(const std::vector<Control*>& controls);
    void lay_out_unplaced_controls(const std::vector<Control*>& controls);
    void apply_window();
    void schedule_update();
    // After a user action the widget is set to what the model made of it (an action the model
    // refused, or a handler that changed the control, shows at once as the model has it).
    void resync(ControlView& view);
    ControlView* view_of(QObject* widget) const;

    Window* window_;
    QtPlatform& platform_;
    std::map<const Control*, std::unique_ptr<ControlView>> views_;
    std::map<const QObject*, ControlView*> by_widget_;
    std::map<std::string, QButtonGroup*> radio_groups_;
    // The controls of tab pages not shown yet, in window order: their widgets are made when their
    // page first comes up, so a window with many pages is on screen sooner.
    std::map<std::pair<const Control*, int>, std::vector<Control*>> unbuilt_pages_;
    std::map<QWidget*, class FlowLayout*> layouts_;
    std::vector<ControlView*> dirty_;
    bool window_dirty_ = true;
    bool shown_ = false;
    bool applying_ = false;
    int applied_left_ = 0, applied_top_ = 0, applied_width_ = 0, applied_height_ = 0;
    QTimer update_timer_;
};

}  // namespace ui
