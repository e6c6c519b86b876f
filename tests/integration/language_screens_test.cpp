// The main window in both languages, switched by a click on the language radios: every page of
// every tab set shown the user's way and saved as a screenshot (screenshots/ in the build
// directory), and every character of every visible caption drawn from the font in use, not a box.
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include "caption_checks.h"
#include "running_program.h"

using bms::integration::captions_with_missing_glyphs;
using bms::integration::RunningProgram;
using bms::integration::Settings;
using bms::integration::show_tab_page;
using bms::integration::shown_and_settled;
using bms::integration::tabs_out_of_sight;
using bms::integration::widget_named;

// Runs the main window once per language, switches it by its radio and then walks the pages of its
// tab sets. Each data row supplies a starting language, the radio to click and the first tab's
// caption expected afterwards. The tab sets come from the program's own control list and are
// matched by name to the Qt widgets, so model and screen are compared on the way. The glyph check
// and the screenshot both depend on the page having been shown and pending changes applied first.
class LanguageScreensTest : public QObject {
    Q_OBJECT

private slots:
    void every_tab_page_in_both_languages_data() {
        QTest::addColumn<QByteArray>("start_language");  // of the settings file
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("first_tab");
        // Each row starts in the opposite language ("1" is Chinese, "0" English), so the click has
        // something to change.
        QTest::newRow("English") << QByteArray("1") << QString::fromUtf8("英文单选框") << QStringLiteral("en")
                                 << QStringLiteral("Run Monitoring");
        QTest::newRow("Chinese") << QByteArray("0") << QString::fromUtf8("简体中文单选框") << QStringLiteral("zh")
                                 << QString::fromUtf8("运行监视");
    }

    void every_tab_page_in_both_languages() {
        QFETCH(QByteArray, start_language);
        QFETCH(QString, radio);
        QFETCH(QString, prefix);
        QFETCH(QString, first_tab);
        Settings settings;
        settings.language = start_language.toStdString();
        RunningProgram run(settings.text());
        QVERIFY(shown_and_settled(run));
        QWidget* view = run.main_view();
        auto* tabs = widget_named<QTabWidget>(view, "总选择夹");
        QVERIFY(tabs);
        // Without this check, a program already in the target language would pass even if the
        // click did nothing.
        QVERIFY(tabs->tabText(0) != first_tab);

        // The switch is the user's click on the radio.
        auto* button = widget_named<QAbstractButton>(view, radio);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // Polled, because the new captions need not be on the widgets as soon as the click
        // returns.
        QTRY_COMPARE(tabs->tabText(0), first_tab);
        QVERIFY(button->isChecked());

        const QString dir = QStringLiteral(BMS_SCREENSHOT_DIR "/screenshots");
        QVERIFY(QDir().mkpath(dir));
        int shots = 0;
        for (const ui::Control* c : run.p().main().controls()) {
            if (c->kind() != ui::ControlKind::tabs) continue;
            const QString name = QString::fromStdString(c->name());
            auto* set = widget_named<QTabWidget>(view, name);
            QVERIFY2(set, qPrintable(name));
            // A page missing from the widget would otherwise just shorten the loop below and go
            // unnoticed.
            QCOMPARE(set->count(), static_cast<int>(c->pages().size()));
            for (int page = 0; page < set->count(); ++page) {
                QVERIFY2(show_tab_page(set, page), qPrintable(name + " " + QString::number(page)));
                run.platform->apply_pending_changes();
                const QStringList hidden_tabs = tabs_out_of_sight(set);
                QVERIFY2(hidden_tabs.isEmpty(), qPrintable(hidden_tabs.join("; ")));
                const QStringList boxes = captions_with_missing_glyphs(view);
                QVERIFY2(boxes.isEmpty(), qPrintable(prefix + ": " + boxes.join("; ")));
                const QImage shot = view->grab().toImage();
                // The prefix keeps the two rows from overwriting each other's images: page 0 of
                // "总选择夹" in English becomes main_window_en_总选择夹_0.png.
                const QString path = QStringLiteral("%1/main_window_%2_%3_%4.png").arg(dir, prefix, name).arg(page);
                QVERIFY2(shot.save(path, "PNG"), qPrintable(path));
                ++shots;
            }
        }
        // If the control list held no tab sets, the loop would check nothing and still pass.
        QVERIFY(shots > 0);
    }
};

QTEST_MAIN(LanguageScreensTest)
#include "language_screens_test.moc"
