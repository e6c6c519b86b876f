#pragma once
// Opening a module window the user's way and checking each of its pages: what the integration
// tests of the module windows share.
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include "bms_simulator.h"
#include "caption_checks.h"
#include "running_program.h"

namespace bms::integration {

// Opens a window by its MainWindow button, on page `page` of the tab set `tabs` (brought up the
// user's way first); nullptr when the window does not show.
inline QWidget* open_by_button(RunningProgram& run, const QString& tabs, int page, const char* button,
                               const char* window) {
    if (!show_tab_page(widget_named<QTabWidget>(run.main_view(), tabs), page)) {
        qWarning("tab page %d of %s not shown", page, qPrintable(tabs));
        return nullptr;
    }
    click(run, button);
    ui::Window* model = run.p().window(window);
    if (!model) {
        qWarning("%s did not open", window);
        return nullptr;
    }
    QWidget* view = run.platform->view_of(*model);
    if (!view || !QTest::qWaitFor([view] { return view->isVisible(); }, 10000) || !QTest::qWaitForWindowExposed(view)) {
        qWarning("%s is not on screen", window);
        return nullptr;
    }
    run.platform->apply_pending_changes();
    return view;
}

// Every caption of the window fits its control, and a screenshot <name>.png in the build directory.
inline void check_captions_and_save_screenshot(RunningProgram& run, QWidget* view, const QString& name) {
    run.platform->apply_pending_changes();
    const QStringList cut = captions_that_do_not_fit(view);
    QVERIFY2(cut.isEmpty(), qPrintable(name + ": " + cut.join("; ")));
    const QString path = QStringLiteral(BMS_SCREENSHOT_DIR "/%1.png").arg(name);
    QVERIFY2(view->grab().save(path, "PNG"), qPrintable(path));
}

// Every page of the window's tab set "选择夹1" (or the window alone): every caption fits, and a
// screenshot <window>_<language>_<page>.png in the build directory.
inline void check_window_pages(RunningProgram& run, QWidget* view, const QString& window, const QString& language) {
    auto* tabs = widget_named<QTabWidget>(view, "选择夹1");
    const int pages = tabs ? tabs->count() : 1;
    for (int page = 0; page < pages; ++page) {
        if (tabs) QVERIFY2(show_tab_page(tabs, page), qPrintable(window + " page " + QString::number(page)));
        check_captions_and_save_screenshot(run, view, QStringLiteral("%1_%2_%3").arg(window, language).arg(page));
    }
}

}  // namespace bms::integration
