// Every window that has a definition in forms/, in every release and both languages (switched by the
// user's click on the language radios, both ways), each opened from its MainWindow button: every page of every tab set shown the user's way,
// and every caption of a label, button, check box, radio button, group box or tab measured with the
// widget's own font: none may need more room than its control gives it or be cut off by a container
// or the window's edge, and none may hold characters the font lacks. Screenshots of every page go to
// screenshots/windows/<release>/ in the build directory.
#include <QAbstractButton>
#include <QDir>
#include <QTabWidget>
#include <QTest>

#include "caption_checks.h"
#include "running_program.h"
#include "window_pages.h"

using namespace bms::integration;

namespace {

// Every caption fits on every page of a window, and a screenshot of each page.
class CaptionWalk {
public:
    CaptionWalk(RunningProgram& run, QString shot_dir) : run_(run), shot_dir_(std::move(shot_dir)) {}

    // Problems are prefixed with the window, language, tab set and page.
    void walk(ui::Window& window, const QString& language) {
        const QString name = QString::fromStdString(window.name());
        QWidget* view = run_.platform->view_of(window);
        visit_every_page(run_, window, problems, [&](const QString& set, int page) {
            check(view, set.isEmpty() ? name + "_" + language
                                      : QStringLiteral("%1_%2_%3_%4").arg(name, language, set).arg(page));
        });
    }

    QStringList problems;
    int shots = 0;

private:
    void check(QWidget* view, const QString& where) {
        for (const QString& p : captions_that_do_not_fit(view)) problems << where + ": " + p;
        for (const QString& p : captions_with_missing_glyphs(view)) problems << where + ": no glyph for " + p;
        if (view->grab().toImage().save(shot_dir_ + "/" + where + ".png", "PNG")) ++shots;
    }

    RunningProgram& run_;
    QString shot_dir_;
};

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
        RunningProgram run(settings.text(), version.c_str(), factory_files);
        QVERIFY(shown_and_settled(run));
        CaptionWalk walk(run, dir);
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
                ui::Window* window = open_window(run, code_name, walk.problems);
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
