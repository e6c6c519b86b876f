#pragma once
// Opening a module window the user's way and checking each of its pages: what the integration
// tests of the module windows share.
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include "bms_simulator.h"
#include "running_program.h"

namespace bms::integration {

// Opens a window by its MainWindow button, on page `page` of the tab set `tabs` (brought up the
// user's way first); nullptr when the window does not show.
inline QWidget* open_by_button(RunningProgram& run, const QString& tabs, int page, const char* button,
                               const char* window) {
    if (!show_tab_page(widget_named<QTabWidget>(run.main_view(), tabs), page)) return nullptr;
    click(run, button);
    ui::Window* model = run.p().window(window);
    if (!model) return nullptr;
    QWidget* view = run.platform->view_of(*model);
    if (!view || !QTest::qWaitFor([view] { return view->isVisible(); }, 2000)) return nullptr;
    if (!QTest::qWaitForWindowExposed(view)) return nullptr;
    return view;
}

// Every page of the window's tab set "选择夹1" (or the window alone): every caption fits, and a
// screenshot <window>_<language>_<page>.png in the build directory.
inline void check_window_pages(RunningProgram& run, QWidget* view, const QString& window, const QString& language) {
    auto* tabs = widget_named<QTabWidget>(view, "选择夹1");
    const int pages = tabs ? tabs->count() : 1;
    for (int page = 0; page < pages; ++page) {
        if (tabs) QVERIFY2(show_tab_page(tabs, page), qPrintable(window + " page " + QString::number(page)));
        run.platform->apply_pending_changes();
        const QStringList cut = captions_that_do_not_fit(view);
        QVERIFY2(cut.isEmpty(), qPrintable(window + " " + language + ": " + cut.join("; ")));
        const QString path = QStringLiteral(BMS_SCREENSHOT_DIR "/%1_%2_%3.png").arg(window, language).arg(page);
        QVERIFY2(view->grab().save(path, "PNG"), qPrintable(path));
    }
}

}  // namespace bms::integration
