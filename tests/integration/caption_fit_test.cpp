// Every window that has a definition in forms/, in every release and both languages (switched by the
// user's click on the language radios, both ways): every page of every tab set shown the user's way,
// and every caption of a label, button, check box, radio button, group box or tab measured with the
// widget's own font: none may need more room than its control gives it or be cut off by a container
// or the window's edge, and none may hold characters the font lacks. Screenshots of every page go to
// screenshots/windows/<release>/ in the build directory.
#include <QAbstractButton>
#include <QDir>
#include <QTabWidget>
#include <QTest>
#include <string_view>

#include "app/window_catalogue.h"
#include "caption_checks.h"
#include "running_program.h"
#include "ui/embedded_files.h"

using namespace bms::integration;

namespace {

// Code names of the windows defined in forms/ (MainWindow first).
QStringList defined_windows() {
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

// Opens a window the way the program does; nullptr when the release has none of that name.
ui::Window* open_window(bms::Program& p, const std::string& name) {
    if (name == "MainWindow") return &p.main();
    if (bms::find_window_description(name)) return bms::open_described_window(p, name);
    return p.open_window(name);
}

class PageWalk {
public:
    PageWalk(RunningProgram& run, QString shot_dir) : run_(run), shot_dir_(std::move(shot_dir)) {}

    // Checks the window on every page of every tab set it shows; problems are prefixed with where.
    void walk(ui::Window& window, const QString& language) {
        const QString name = QString::fromStdString(window.name());
        QWidget* view = run_.platform->view_of(window);
        if (!view || !QTest::qWaitFor([view] { return view->isVisible(); }, 2000)) {
            problems << name + ": not on screen";
            return;
        }
        run_.platform->apply_pending_changes();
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
                check(view, QStringLiteral("%1_%2_%3_%4").arg(name, language, set_name).arg(page));
            }
        }
        if (!any_tabs) check(view, name + "_" + language);
    }

    QStringList problems;
    int shots = 0;

private:
    void check(QWidget* view, const QString& where) {
        run_.platform->apply_pending_changes();
        for (const QString& p : captions_that_do_not_fit(view)) problems << where + ": " + p;
        for (const QString& p : captions_with_missing_glyphs(view)) problems << where + ": no glyph for " + p;
        if (view->grab().toImage().save(shot_dir_ + "/" + where + ".png", "PNG")) ++shots;
    }

    RunningProgram& run_;
    QString shot_dir_;
};

// The user's click on a language radio of MainWindow.
bool click_language(RunningProgram& run, const char* radio) {
    auto* button = widget_named<QAbstractButton>(run.main_view(), radio);
    if (!button) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    run.platform->apply_pending_changes();
    return button->isChecked();
}

}  // namespace

class CaptionFitTest : public QObject {
    Q_OBJECT

private slots:
    void every_caption_fits_data() {
        QTest::addColumn<QString>("release");
        for (const bms::Release& r : bms::all_releases()) {
            const QString version = QString::fromStdString(r.version);
            QTest::newRow(qPrintable(version)) << version;
        }
    }

    void every_caption_fits() {
        QFETCH(QString, release);
        const QString dir = QStringLiteral(BMS_SCREENSHOT_DIR "/screenshots/windows/") + release;
        QVERIFY(QDir(dir).removeRecursively() || !QDir(dir).exists());
        QVERIFY(QDir().mkpath(dir));
        const QStringList windows = defined_windows();
        QVERIFY(windows.size() > 1);

        Settings settings;
        settings.language = "1";  // starts in Chinese
        const std::string version = release.toStdString();
        RunningProgram run(settings.text(), version.c_str());
        QVERIFY(shown_and_settled(run));
        PageWalk walk(run, dir);
        // MainWindow was created in Chinese: English, then back.
        QVERIFY(click_language(run, "英文单选框"));
        walk.walk(run.p().main(), "en");
        QVERIFY(click_language(run, "简体中文单选框"));
        walk.walk(run.p().main(), "zh");
        // Every other window created in each language, then switched to the other with it open.
        const std::pair<const char*, const char*> languages[] = {{"简体中文单选框", "zh"}, {"英文单选框", "en"}};
        int opened = 1;
        for (const QString& name : windows) {
            if (name == "MainWindow") continue;
            const std::string code_name = name.toStdString();
            for (int created = 0; created < 2; ++created) {
                const auto& [radio, language] = languages[created];
                const auto& [other_radio, other_language] = languages[1 - created];
                QVERIFY2(click_language(run, radio), radio);
                ui::Window* window = open_window(run.p(), code_name);
                if (!window) break;  // not in this release
                if (created == 0) ++opened;
                walk.walk(*window, QString::fromLatin1(language));
                QVERIFY2(click_language(run, other_radio), other_radio);
                window = run.p().window(code_name);
                QVERIFY2(window, qPrintable(name + " closed while it was checked"));
                walk.walk(*window, QString::fromLatin1(other_language) + "_switched");
                run.p().destroy_window(code_name);
            }
        }
        QVERIFY(opened > 1);
        QVERIFY(walk.shots > 0);
        walk.problems.removeDuplicates();
        QVERIFY2(walk.problems.isEmpty(), qPrintable("\n" + walk.problems.join("\n")));
    }
};

QTEST_MAIN(CaptionFitTest)
#include "caption_fit_test.moc"
