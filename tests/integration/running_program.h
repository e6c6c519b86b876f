#pragma once
// A program running on the real Qt platform inside the test process, with its own program
// directory, and the ways a GUI automation tool finds and waits for its widgets.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "app/release.h"
#include "ui/qt/qt_platform.h"
#include "ui/qt/window_view.h"

namespace bms::integration {

// Control names and captions are written in UTF-8.
inline QString u(const char* text) {
    return QString::fromUtf8(text);
}

// bms_user.txt fields: server, port, password, BMC number, language ("1" Chinese, "0" English),
// serial port item, network mode item (0 Remote, 1 Direct), link ("0" serial, "1" network).
struct Settings {
    std::string server = "127.0.0.1";
    int port = 8000;
    std::string password = "123456";
    std::string bmc = "100000000";
    std::string language = "1";
    int serial_item = 3;
    int network_mode = 1;
    std::string link = "1";
    static Settings in_language(const QString& field) {
        Settings settings;
        settings.language = field.toStdString();
        return settings;
    }
    std::string text() const {
        return server + "," + std::to_string(port) + "," + password + "," + bmc + "," + language + "," +
               std::to_string(serial_item) + "," + std::to_string(network_mode) + "," + link + ",";
    }
};

class RunningProgram {
public:
    // Files are written into the program directory before the start (name, bytes).
    explicit RunningProgram(const std::string& settings, const char* version = "20250101",
                            const std::vector<std::pair<std::string, std::string>>& files = {}) {
        if (!settings.empty()) write_file("bms_user.txt", settings);
        for (const auto& [name, bytes] : files) write_file(name, bytes);
        platform = std::make_unique<ui::QtPlatform>(dir.path().toStdString());
        program = std::make_unique<Program>(*platform, *find_release(version));
        platform->on_user_close = [this](const std::string& window) { program->close_window_by_user(window); };
        program->start();
    }
    ~RunningProgram() {
        // The program's windows go the program's way (closing events, views detached) before it ends.
        if (program->window("MainWindow")) program->destroy_window("MainWindow");
        program.reset();
        platform.reset();
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    void write_file(const std::string& name, const std::string& bytes) {
        QFile file(dir.filePath(QString::fromStdString(name)));
        if (file.open(QIODevice::WriteOnly)) file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    QWidget* main_view() const { return platform->view_of(program->main()); }
    Program& p() const { return *program; }
    std::string state(const std::string& name) const {
        std::string value;
        return program->read_state_value(name, value) ? value : "(no state value " + name + ")";
    }

    QTemporaryDir dir;
    std::unique_ptr<ui::QtPlatform> platform;
    std::unique_ptr<Program> program;
};

// Shows a page of a tab set the user's way: a click on its tab, after the pages of the tab sets
// it sits in have been brought up the same way. False when a tab cannot be clicked (it is not on
// screen) or the page does not come up.
inline bool show_tab_page(QTabWidget* tabs, int page) {
    if (!tabs || page < 0 || page >= tabs->count()) return false;
    for (QWidget* w = tabs->parentWidget(); w; w = w->parentWidget()) {
        auto* outer = qobject_cast<QTabWidget*>(w);
        if (!outer) continue;
        for (int i = 0; i < outer->count(); ++i)
            if (outer->widget(i)->isAncestorOf(tabs)) {
                if (!show_tab_page(outer, i)) return false;
                break;
            }
        break;
    }
    QTabBar* bar = tabs->tabBar();
    const QRect rect = bar->tabRect(page);
    if (!bar->isVisible() || !bar->rect().contains(rect.center())) return false;
    QTest::mouseClick(bar, Qt::LeftButton, {}, rect.center());
    return QTest::qWaitFor([tabs, page] { return tabs->currentIndex() == page && tabs->widget(page)->isVisible(); },
                           2000);
}

// The widgets of the window that carry an accessible description (a control's name).
inline QList<QWidget*> named_widgets(QWidget* window, const QString& name) {
    QList<QWidget*> found;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->accessibleDescription() == name) found << w;
    return found;
}

template <typename W = QWidget>
W* widget_named(QWidget* window, const QString& name);

// Brings up, the user's way, the tab page the named control sits on (the innermost one; the pages
// around it come up first). False when the control is on no tab page or the page cannot be shown.
inline bool show_page_of(QWidget* window, const QString& name) {
    auto* view = dynamic_cast<ui::WindowView*>(window ? window->window() : nullptr);
    const ui::Window* model = view ? view->model() : nullptr;
    const ui::Control* at = model ? model->find(name.toStdString()) : nullptr;
    // Bounded by the control count, so a loop of parents ends.
    for (size_t step = 0; at && step < model->controls().size(); ++step) {
        const ui::Control* parent = model->find(at->parent);
        if (parent && parent->kind() == ui::ControlKind::tabs)
            return show_tab_page(widget_named<QTabWidget>(window, QString::fromStdString(parent->name())), at->page);
        at = parent;
    }
    return false;
}

// The widget showing a control, found the way GUI automation finds it: by its accessible
// description. A control on a tab page whose widgets are not made yet is found as a user finds
// it, by bringing up its page through the tab bars. nullptr unless exactly one widget carries the name.
template <typename W>
W* widget_named(QWidget* window, const QString& name) {
    QList<QWidget*> found = named_widgets(window, name);
    if (found.isEmpty() && show_page_of(window, name)) found = named_widgets(window, name);
    return found.size() == 1 ? dynamic_cast<W*>(found.front()) : nullptr;
}

template <typename W = QWidget>
W* widget_named(QWidget* window, const char* utf8_name) {
    return widget_named<W>(window, QString::fromUtf8(utf8_name));
}

// The rows of a test run once in each language: "language" the settings field, "name" the one its
// screenshots carry.
inline void add_language_rows() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("name");
    QTest::newRow("chinese") << "1"
                             << "chinese";
    QTest::newRow("english") << "0"
                             << "english";
}

// The main window is on screen and shows everything the start-up did.
inline bool shown_and_settled(RunningProgram& run) {
    QWidget* view = run.main_view();
    if (!view) return false;
    if (!QTest::qWaitFor([view] { return view->isVisible(); }, 2000)) return false;
    if (!QTest::qWaitForWindowExposed(view)) return false;
    run.platform->apply_pending_changes();
    return true;
}

}  // namespace bms::integration
