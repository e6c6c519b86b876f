#pragma once
// Every window a release defines, opened in turn, and every page of its tab sets brought up the way a
// user brings it up: what the tests that walk all windows and pages share.
#include <QAbstractButton>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/window_catalogue.h"
#include "running_program.h"
#include "ui/embedded_files.h"

namespace bms::integration {

// Code names of the windows defined in forms/ (MainWindow first).
inline QStringList defined_windows() {
    QStringList names;
    for (const ui::EmbeddedFile& file : ui::embedded_files()) {
        const std::string_view path = file.path;
        if (path.find('/') != std::string_view::npos || !path.ends_with(".json")) continue;
        names << QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size() - 5));
    }
    names.sort();
    names.removeAll(QStringLiteral("MainWindow"));
    names.prepend(QStringLiteral("MainWindow"));
    return names;
}

// What the walks write into the program directory: a factory file, so that the factory and BIC
// calibration buttons show and open their windows as they do for a factory engineer.
inline const std::vector<std::pair<std::string, std::string>> factory_files = {{"BMS_Factory.txt", "09A030"}};

// Opens a window the user's way: a click on its MainWindow button, its page brought up through the
// tab bars first; a window that no button opens (the error prompt) the way the program opens it.
// nullptr when the release has no such window; a button missing or opening nothing is a problem.
inline ui::Window* open_window(RunningProgram& run, const std::string& name, QStringList& problems) {
    Program& p = run.p();
    if (name == "MainWindow") return &p.main();
    const WindowDescription* d = find_window_description(name);
    if (!d || !d->releases.contains(p.release)) return nullptr;
    if (d->open_button.empty()) return open_described_window(p, name);
    const QString button_name = QString::fromUtf8(d->open_button.data(), static_cast<qsizetype>(d->open_button.size()));
    show_page_of(run.main_view(), button_name);
    auto* button = widget_named<QAbstractButton>(run.main_view(), button_name);
    if (!button || !button->isVisible()) {
        problems << QString::fromStdString(name) + ": its button " + button_name + " is not on screen";
        return nullptr;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    run.platform->apply_pending_changes();
    ui::Window* window = p.window(name);
    if (!window) problems << QString::fromStdString(name) + ": its button " + button_name + " opened nothing";
    return window;
}

// The user's click on a language radio of MainWindow; true when the radio is checked after it.
inline bool click_language(RunningProgram& run, const char* radio) {
    auto* button = widget_named<QAbstractButton>(run.main_view(), radio);
    if (!button) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    run.platform->apply_pending_changes();
    return button->isChecked();
}

// Brings up every page of every tab set the model shows in the window (nested sets too) by a click
// on its tab, and calls look(set, page) on each; a window without tab sets is looked at once, as
// look("", -1). A page that cannot be brought up is a problem.
template <typename Look>
void visit_every_page(RunningProgram& run, ui::Window& window, QStringList& problems, Look look) {
    const QString name = QString::fromStdString(window.name());
    QWidget* view = run.platform->view_of(window);
    if (!view || !QTest::qWaitFor([view] { return view->isVisible(); }, 2000)) {
        problems << name + ": not on screen";
        return;
    }
    run.platform->apply_pending_changes();
    bool any_tabs = false;
    for (const ui::Control* c : window.controls()) {
        if (c->kind() != ui::ControlKind::tabs || !c->visible()) continue;
        const QString set_name = QString::fromStdString(c->name());
        auto* set = widget_named<QTabWidget>(view, set_name);
        if (!set) {
            problems << name + ": no tab set " + set_name;
            continue;
        }
        any_tabs = true;
        for (int page = 0; page < set->count(); ++page) {
            if (!show_tab_page(set, page)) {
                problems << QStringLiteral("%1 %2 page %3: cannot be shown").arg(name, set_name).arg(page);
                continue;
            }
            run.platform->apply_pending_changes();
            look(set_name, page);
        }
    }
    if (!any_tabs) look(QString(), -1);
}

}  // namespace bms::integration
