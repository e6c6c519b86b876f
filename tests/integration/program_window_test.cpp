// The real program on the real Qt platform, in-process: windows built from their definitions, the
// title in the language of the settings file, clicks and typing on real widgets reaching the model,
// the program's own writes reaching the widgets (later, and without firing events), the user's close,
// pictures, and a screenshot with Chinese text in a font that has its glyphs.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/defaults.h"
#include "caption_checks.h"
#include "running_program.h"
#include "ui/embedded_files.h"
#include "ui/jpeg_image.h"
#include "ui/qt/lamp_widget.h"
#include "ui/qt/qt_platform.h"

using bms::integration::missing_glyphs;
using bms::integration::RunningProgram;
using bms::integration::shown_and_settled;
using bms::integration::widget_named;

namespace {

// The settings file of a user who last chose the given language ("1" Chinese, "0" English).
std::string settings_with_language(const char* language) {
    bms::integration::Settings settings;
    settings.language = language;
    return settings.text();
}

// Share of the image's pixels that are dark: text and frames, not an empty grey window.
double dark_share(const QImage& image) {
    qint64 dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100) ++dark;
    return double(dark) / (double(image.width()) * image.height());
}

// The ways a user changes a check box or radio button, as test rows.
void add_rows_of_ways(bool with_arrow_key) {
    QTest::addColumn<QString>("way");
    for (const char* way : {"mouse", "space", "arrow key", "accessible press", "accessible toggle"})
        if (with_arrow_key || QByteArray(way) != "arrow key") QTest::newRow(way) << QString::fromLatin1(way);
}

// Changes a check box or radio button the way named: a click on it, Space on it, the arrow key from
// the checked radio of its group towards it, or its accessible action "press" or "toggle".
bool change_by(const QString& way, QAbstractButton* button, QAbstractButton* checked_peer = nullptr) {
    if (way == "mouse") {
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }
    if (way == "space" || way == "arrow key") {
        QAbstractButton* from = way == "space" ? button : checked_peer;
        if (!from) return false;
        from->setFocus(Qt::TabFocusReason);
        if (!QTest::qWaitFor([from] { return from->hasFocus(); }, 2000)) return false;
        const Qt::Key key = way == "space" ? Qt::Key_Space : button->y() < from->y() ? Qt::Key_Up : Qt::Key_Down;
        QTest::keyClick(from, key);
        return true;
    }
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    QAccessibleActionInterface* actions = accessible ? accessible->actionInterface() : nullptr;
    if (!actions) return false;
    actions->doAction(way == "accessible press" ? QAccessibleActionInterface::pressAction()
                                                : QAccessibleActionInterface::toggleAction());
    return true;
}

}  // namespace

class ProgramWindowTest : public QObject {
    Q_OBJECT

private slots:
    void title_follows_the_settings_language_data() {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("checked_radio");
        QTest::addColumn<QString>("screenshot");
        QTest::addColumn<QString>("first_tab");
        const QString support = QString::fromUtf8(bms::defaults::support_address);
        QTest::newRow("Chinese") << QByteArray("1")
                                 << QString::fromUtf8("电池管理系统调试软件 - 适用于BMS-RV57系列部件 - 技术支持：") +
                                        support
                                 << QString::fromUtf8("简体中文单选框") << QStringLiteral("main_window_zh")
                                 << QString::fromUtf8("运行监视");
        QTest::newRow("English") << QByteArray("0")
                                 << QStringLiteral(
                                        "Battery management system debugging software - For BMS-RV57 series "
                                        "parts - technical support: ") +
                                        support
                                 << QString::fromUtf8("英文单选框") << QStringLiteral("main_window_en")
                                 << QStringLiteral("Run Monitoring");
    }

    void title_follows_the_settings_language() {
        QFETCH(QByteArray, language);
        QFETCH(QString, title);
        QFETCH(QString, checked_radio);
        QFETCH(QString, screenshot);
        QFETCH(QString, first_tab);
        RunningProgram run(settings_with_language(language.constData()));
        QVERIFY(shown_and_settled(run));
        QWidget* view = run.main_view();
        QCOMPARE(view->windowTitle(), title);
        QCOMPARE(view->accessibleName(), title);
        QCOMPARE(view->size(), QSize(1024 - 16, 560 - 39));  // the 1024 by 560 frame's client area
        auto* radio = widget_named<QAbstractButton>(view, checked_radio);
        QVERIFY(radio);
        QVERIFY(radio->isChecked());

        // Chinese text is drawn in a font that has its glyphs: the title, and the tab captions.
        auto* tabs = widget_named<QTabWidget>(view, QString::fromUtf8("总选择夹"));
        QVERIFY(tabs);
        QCOMPARE(QFontInfo(tabs->tabBar()->font()).family(), QStringLiteral("WenQuanYi Micro Hei"));
        QCOMPARE(missing_glyphs(QApplication::font(), title), QString());
        for (int page = 0; page < tabs->count(); ++page)
            QCOMPARE(missing_glyphs(tabs->tabBar()->font(), tabs->tabText(page)), QString());
        QCOMPARE(tabs->tabText(0), first_tab);

        const QImage shot = view->grab().toImage();
        QCOMPARE(shot.size(), view->size());
        QVERIFY2(dark_share(shot) > 0.01, "the screenshot shows hardly any text");
        const QString path =
            QStringLiteral(BMS_SCREENSHOT_DIR "/%1_%2.png").arg(screenshot, QGuiApplication::platformName());
        QVERIFY2(shot.save(path, "PNG"), qPrintable(path));
    }

    void start_up_text_reaches_the_widgets() {
        RunningProgram run(settings_with_language("1"));
        QVERIFY(shown_and_settled(run));
        QWidget* view = run.main_view();
        // The multi-line about box shows the start-up's lines, line ends as line breaks.
        auto* about = widget_named<QPlainTextEdit>(view, QString::fromUtf8("关于本软件说明信息编辑框"));
        QVERIFY(about);
        QVERIFY(about->isReadOnly());
        QVERIFY(about->toPlainText().contains(QStringLiteral("\nVersion:20250101\nName:BMS-RV57-Windows")));
        QVERIFY(!about->toPlainText().contains(QLatin1Char('\r')));
        // The masked password box hides its text and holds no more than its limit.
        auto* password = widget_named<QLineEdit>(view, QString::fromUtf8("远程密码编辑框"));
        QVERIFY(password);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(password->maxLength(), 11);
        QCOMPARE(password->text(), QStringLiteral("123456"));
        // The settings file's items: port COM3, network mode item 1.
        QCOMPARE(widget_named<QComboBox>(view, QString::fromUtf8("串口号选择框"))->currentText(),
                 QStringLiteral("COM3"));
        QCOMPARE(widget_named<QComboBox>(view, QString::fromUtf8("网络模式选择框"))->currentIndex(), 1);
    }

    void every_release_shows_its_main_window_data() {
        QTest::addColumn<QString>("version");
        for (const auto& release : bms::all_releases())
            QTest::newRow(release.executable.c_str()) << QString::fromStdString(release.version);
    }

    void every_release_shows_its_main_window() {
        QFETCH(QString, version);
        const std::string v = version.toStdString();
        RunningProgram run(settings_with_language("1"), v.c_str());
        QVERIFY(shown_and_settled(run));
        QWidget* view = run.main_view();
        const ui::Window& w = run.p().main();
        QCOMPARE(view->windowTitle(), QString::fromStdString(w.title()));
        QCOMPARE(view->size(), QSize(w.width() - 16, w.height() - 39));
        // Every control has a widget, named as in its window definition, inside the window's area.
        for (ui::Control* c : w.controls()) {
            QWidget* widget = widget_named(view, QString::fromStdString(c->name()));
            QVERIFY2(widget, c->name().c_str());
            QCOMPARE(widget->window(), view);
        }
        auto* about = widget_named<QPlainTextEdit>(view, "关于本软件说明信息编辑框");
        QVERIFY(about->toPlainText().contains(QStringLiteral("Version:") + version));
    }

    void user_actions_on_widgets_reach_the_model() {
        RunningProgram run(settings_with_language("1"));
        QVERIFY(shown_and_settled(run));
        QWidget* view = run.main_view();
        ui::Window& w = run.p().main();

        // Radio buttons: the language group and the link group are separate groups.
        auto* english = widget_named<QAbstractButton>(view, QString::fromUtf8("英文单选框"));
        auto* chinese = widget_named<QAbstractButton>(view, QString::fromUtf8("简体中文单选框"));
        auto* network = widget_named<QAbstractButton>(view, QString::fromUtf8("网络通信单选框"));
        QVERIFY(english && chinese && network);
        QTest::mouseClick(english, Qt::LeftButton);
        QVERIFY(w.control("英文单选框").checked());
        QVERIFY(!w.control("简体中文单选框").checked());
        QVERIFY(w.control("网络通信单选框").checked());  // untouched by the language group
        QTest::mouseClick(chinese, Qt::LeftButton);
        QVERIFY(w.control("简体中文单选框").checked());
        QVERIFY(!w.control("英文单选框").checked());
        QTRY_VERIFY(!english->isChecked());
        QVERIFY(network->isChecked());

        // A check box toggles, and its click event runs once per click. It takes input once the
        // program enables it (the BIC count has arrived).
        ui::Control& read_cells = w.control("读取单体信息选择框");
        auto* read_cells_box = widget_named<QAbstractButton>(view, QString::fromUtf8("读取单体信息选择框"));
        read_cells.set_enabled(true);
        QTRY_VERIFY(read_cells_box->isEnabled());
        int clicks = 0;
        auto bound_click = read_cells.on_click;
        read_cells.on_click = [&clicks, bound_click] {
            ++clicks;
            if (bound_click) bound_click();
        };
        const bool before = read_cells.checked();
        QTest::mouseClick(read_cells_box, Qt::LeftButton);
        QCOMPARE(read_cells.checked(), !before);
        QCOMPARE(clicks, 1);

        // The tab control: a click on a page's tab shows that page in the model and on screen.
        auto* tabs = widget_named<QTabWidget>(view, QString::fromUtf8("总选择夹"));
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(3).center());
        QCOMPARE(w.control("总选择夹").index(), 3);
        QTRY_VERIFY(widget_named(view, QString::fromUtf8("关于本软件说明信息编辑框"))->isVisible());

        // Typing: every keystroke is a change event with the box's whole text.
        ui::Control& bmc = w.control("BMC编号编辑框");
        std::vector<std::string> seen;
        auto bound_change = bmc.on_change;
        bmc.on_change = [&seen, &bmc, bound_change] {
            seen.push_back(bmc.text());
            if (bound_change) bound_change();
        };
        auto* bmc_box = widget_named<QLineEdit>(view, QString::fromUtf8("BMC编号编辑框"));
        bmc_box->selectAll();
        QTest::keyClicks(bmc_box, QStringLiteral("42"));
        QCOMPARE(bmc.text(), std::string("42"));
        QCOMPARE(seen, (std::vector<std::string>{"4", "42"}));

        // A combo box: the user's pick is the model's index.
        auto* port = widget_named<QComboBox>(view, QString::fromUtf8("串口号选择框"));
        port->setFocus();
        QTest::keyClick(port, Qt::Key_Down);
        QCOMPARE(w.control("串口号选择框").index(), 4);

        // A resize by the user is the model's new frame size.
        view->resize(900, 480);
        QCOMPARE(w.width(), 916);
        QCOMPARE(w.height(), 519);
    }

    void program_writes_reach_widgets_later_and_fire_nothing() {
        RunningProgram run(settings_with_language("1"));
        QVERIFY(shown_and_settled(run));
        QWidget* view = run.main_view();
        ui::Window& w = run.p().main();
        int events = 0;
        for (ui::Control* c : w.controls()) {
            c->on_click = [&events] { ++events; };
            c->on_change = [&events] { ++events; };
        }
        w.control("服务器地址编辑框").set_text("10.0.0.7");
        w.control("网络模式选择框").set_index(0);
        w.control("英文单选框").set_checked(true);
        w.control("读取单体信息选择框").set_checked(true);
        w.control("串口状态显示").set_fill(0x0000FF);  // red
        w.control("电量进度条").set_value(65);
        w.control("TX标签").set_visible(false);
        w.control("通信按钮").set_enabled(false);
        w.control("通信按钮").set_text("停止");
        w.control("总选择夹").set_page_text(1, "Data query");
        w.control("总选择夹").set_index(2);
        w.control("关于本软件说明信息编辑框").set_text("line 1\r\nline 2");
        w.set_title("title set by the program");

        // The program does not wait for the screen: nothing has changed on it yet.
        auto* server = widget_named<QLineEdit>(view, QString::fromUtf8("服务器地址编辑框"));
        QVERIFY(server->text() != QStringLiteral("10.0.0.7"));
        QTRY_COMPARE(server->text(), QStringLiteral("10.0.0.7"));

        QCOMPARE(widget_named<QComboBox>(view, QString::fromUtf8("网络模式选择框"))->currentIndex(), 0);
        QVERIFY(widget_named<QAbstractButton>(view, QString::fromUtf8("英文单选框"))->isChecked());
        QVERIFY(!widget_named<QAbstractButton>(view, QString::fromUtf8("简体中文单选框"))->isChecked());
        QVERIFY(widget_named<QAbstractButton>(view, QString::fromUtf8("读取单体信息选择框"))->isChecked());
        QCOMPARE(widget_named<ui::LampWidget>(view, QString::fromUtf8("串口状态显示"))->fill(), QColor(255, 0, 0));
        QCOMPARE(widget_named<QProgressBar>(view, QString::fromUtf8("电量进度条"))->value(), 65);
        QVERIFY(widget_named(view, QStringLiteral("TX标签"))->isHidden());
        auto* button = widget_named<QPushButton>(view, QString::fromUtf8("通信按钮"));
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->text(), QString::fromUtf8("停止"));
        QCOMPARE(widget_named<QTabWidget>(view, QString::fromUtf8("总选择夹"))->tabText(1),
                 QStringLiteral("Data query"));
        QCOMPARE(widget_named<QTabWidget>(view, "总选择夹")->currentIndex(), 2);
        QCOMPARE(view->windowTitle(), QStringLiteral("title set by the program"));
        QCOMPARE(view->accessibleName(), QStringLiteral("title set by the program"));
        QCOMPARE(events, 0);

        // A label's colours are Windows BBGGRR values.
        w.control("网络地址标签").set_bg(0x00FF00);
        w.control("网络地址标签").set_fg(0xFF0000);
        auto* label = widget_named<QLabel>(view, QString::fromUtf8("网络地址标签"));
        QTRY_COMPARE(label->palette().color(QPalette::Window), QColor(0, 255, 0));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));

        // A disabled control takes no click: its event does not run.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(events, 0);

        // A page not shown yet comes up (the user's click on its tab) with what the program wrote.
        QCOMPARE(widget_named<QPlainTextEdit>(view, "关于本软件说明信息编辑框")->toPlainText(),
                 QStringLiteral("line 1\nline 2"));
    }

    void language_radio_changed_any_way_recaptions_the_main_window_once_data() { add_rows_of_ways(true); }

    void language_radio_changed_any_way_recaptions_the_main_window_once() {
        QFETCH(QString, way);
        RunningProgram run(settings_with_language("1"));
        QVERIFY(shown_and_settled(run));
        // The English captions write their note into the debug message window's log, once a switch.
        // The window opens from its button, as the user opens it.
        auto* debug_button = widget_named<QAbstractButton>(run.main_view(), "Debug按钮");
        QVERIFY(debug_button && debug_button->isVisible());
        QTest::mouseClick(debug_button, Qt::LeftButton);
        ui::Window* debug = run.p().window("DebugMessageWindow");
        QVERIFY(debug);
        QWidget* debug_view = run.platform->view_of(*debug);
        QTRY_VERIFY(debug_view && debug_view->isVisible());
        auto* log = widget_named<QPlainTextEdit>(debug_view, "接收数据编辑框");
        QVERIFY(log);
        auto notes = [&] {
            run.platform->apply_pending_changes();
            return log->toPlainText().count(QStringLiteral("English translation is for reference only"));
        };
        QWidget* view = run.main_view();
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view));
        auto* english = widget_named<QAbstractButton>(view, "英文单选框");
        auto* chinese = widget_named<QAbstractButton>(view, "简体中文单选框");
        auto* tabs = widget_named<QTabWidget>(view, "总选择夹");
        QVERIFY(english && chinese && tabs);
        QCOMPARE(notes(), 0);

        QVERIFY(change_by(way, english, chinese));
        QTRY_COMPARE(tabs->tabText(0), QStringLiteral("Run Monitoring"));
        QVERIFY(english->isChecked() && !chinese->isChecked());
        QVERIFY(run.p().main().control("英文单选框").checked());
        QCOMPARE(notes(), 1);

        QVERIFY(change_by(way, chinese, english));
        QTRY_COMPARE(tabs->tabText(0), QString::fromUtf8("运行监视"));
        QVERIFY(chinese->isChecked() && !english->isChecked());
        QVERIFY(run.p().main().control("简体中文单选框").checked());
        QCOMPARE(notes(), 1);
    }

    void check_box_changed_any_way_runs_its_event_once_data() { add_rows_of_ways(false); }

    void check_box_changed_any_way_runs_its_event_once() {
        QFETCH(QString, way);
        RunningProgram run(settings_with_language("1"));
        QVERIFY(shown_and_settled(run));
        QWidget* view = run.main_view();
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view));
        // Its event shows the address box while it is checked; a second run would take it back.
        auto* box = widget_named<QAbstractButton>(view, "指定BIC地址选择框");
        auto* address = widget_named(view, "指定BIC地址编辑框");
        QVERIFY(box && address);
        const ui::Control& model = run.p().main().control("指定BIC地址选择框");
        QVERIFY(!box->isChecked() && !address->isVisible());
        for (const bool checked : {true, false}) {
            QVERIFY(change_by(way, box));
            QTRY_COMPARE(address->isVisible(), checked);
            QCOMPARE(box->isChecked(), checked);
            QCOMPARE(model.checked(), checked);
        }
    }

    void a_user_close_goes_through_the_program() {
        RunningProgram run(settings_with_language("1"));
        QVERIFY(shown_and_settled(run));
        // An auxiliary window with a picture on a button.
        ui::Window* debug = run.p().open_window("DebugMessageWindow");
        QVERIFY(debug);
        QWidget* debug_view = run.platform->view_of(*debug);
        QVERIFY(debug_view);
        QTRY_VERIFY(debug_view->isVisible());
        auto* tallest = widget_named<QPushButton>(debug_view, QString::fromUtf8("窗口最高按钮"));
        QVERIFY(tallest);
        QVERIFY(!tallest->icon().isNull());
        QCOMPARE(tallest->iconSize(), QSize(16, 16));

        debug_view->close();
        QVERIFY(!run.p().window("DebugMessageWindow"));
        QVERIFY(!run.platform->quit_requested());
        QTRY_VERIFY(!debug_view->isVisible());

        QWidget* main_view = run.main_view();
        // The event loop runs, as in the executables, until the user closes the main window.
        QTimer::singleShot(100, main_view, [main_view] { main_view->close(); });
        QTimer did_not_end;
        did_not_end.setSingleShot(true);
        connect(&did_not_end, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        did_not_end.start(5000);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!run.p().window("MainWindow"));
        QVERIFY(run.platform->quit_requested());
    }

    void pictures_decode_and_bad_bytes_do_not() {
        int pictures = 0;
        for (const auto& file : ui::embedded_files()) {
            if (!file.path.ends_with(".jpg")) continue;
            ++pictures;
            const auto image = ui::decode_jpeg(file.bytes);
            QVERIFY2(image, std::string(file.path).c_str());
            QVERIFY(image->width > 0 && image->width <= 64 && image->height > 0 && image->height <= 64);
            QCOMPARE(image->rgb.size(), size_t(image->width) * image->height * 3);
            // Cut short: decoded as far as it goes or refused, never the end of the program.
            (void)ui::decode_jpeg(file.bytes.substr(0, file.bytes.size() / 2));
        }
        QVERIFY(pictures > 0);
        QVERIFY(!ui::decode_jpeg(""));
        QVERIFY(!ui::decode_jpeg("not a picture at all"));
        QVERIFY(!ui::decode_jpeg(std::string("\xFF\xD8\xFF\xE0\x00\x10garbage", 14)));
    }
};

QTEST_MAIN(ProgramWindowTest)
#include "program_window_test.moc"
