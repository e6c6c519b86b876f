// The radio settings, AC meter and older energy-meter windows on the real Qt platform against the
// BMS simulator over TCP: each opened from its MainWindow button, one register read and saved
// through its widgets (the simulator keeps it), the meters' unrequested reports reaching their
// labels, every caption drawn whole inside its control, and a screenshot of each window.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "bms_simulator.h"
#include "running_program.h"

using bms::integration::captions_that_do_not_fit;
using bms::integration::click;
using bms::integration::exchange_timeout_ms;
using bms::integration::RunningProgram;
using bms::integration::Settings;
using bms::integration::show_tab_page;
using bms::integration::shown_and_settled;
using bms::integration::Simulator;
using bms::integration::widget_named;

namespace {

constexpr int other_page = 4;  // of "总选择夹"

QString label_text(QWidget* view, const char* name) {
    auto* label = widget_named<QLabel>(view, name);
    return label ? label->text() : QStringLiteral("(no label)");
}

}  // namespace

class MeterAndRadioWindowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir work_;
    std::unique_ptr<Simulator> sim_;
    std::unique_ptr<RunningProgram> run_;

    // The program of a release connected to the simulator, with a window opened by its button.
    QWidget* open(const char* version, const char* button, const char* window) {
        sim_ = std::make_unique<Simulator>(work_.path(), QStringList{"--tcp", "0", "--network", "direct"});
        const int port = sim_->listening_port();
        if (port <= 0) return nullptr;
        Settings settings;
        settings.port = port;
        run_ = std::make_unique<RunningProgram>(settings.text(), version);
        if (!shown_and_settled(*run_)) return nullptr;
        click(*run_, "通信按钮");
        if (!QTest::qWaitFor([this] { return run_->state("bic_count_known") == "1"; }, exchange_timeout_ms))
            return nullptr;
        if (!show_tab_page(widget_named<QTabWidget>(run_->main_view(), "总选择夹"), other_page)) return nullptr;
        click(*run_, button);
        ui::Window* w = run_->p().window(window);
        QWidget* view = w ? run_->platform->view_of(*w) : nullptr;
        if (!view || !QTest::qWaitFor([view] { return view->isVisible(); }, 2000)) return nullptr;
        if (!QTest::qWaitForWindowExposed(view)) return nullptr;
        if (view->windowTitle() != QString::fromStdString(w->title())) return nullptr;
        return view;
    }

    void check_captions_and_save_screenshot(QWidget* view, const QString& name) {
        run_->platform->apply_pending_changes();
        const QStringList cut = captions_that_do_not_fit(view);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
        const QString path = QStringLiteral(BMS_SCREENSHOT_DIR "/%1.png").arg(name);
        QVERIFY2(view->grab().save(path, "PNG"), qPrintable(path));
    }

private slots:
    void cleanup() {
        run_.reset();
        sim_.reset();
    }

    // Reads a register, saves what the user types ("Done") and reads the saved value back.
    void read_and_save_one_register_data() {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("page");  // of the window's "选择夹1"; -1: it has none
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("typed");
        auto u = [](const char* text) { return QString::fromUtf8(text); };
        QTest::newRow("radio channel, register words")
            << QByteArray("20250101") << u("打开24L01无线通信设置窗口按钮") << u("RadioSettingsWindow") << -1
            << u("读取频点按钮") << u("频点显示标签") << u("频点输入编辑框") << u("保存频点按钮") << u("76")
            << u("125");
        QTest::newRow("radio slave user number, older words")
            << QByteArray("20240830") << u("打开24L01无线通信设置窗口按钮") << u("RadioSettingsWindow") << -1
            << u("从机_读取用户号按钮") << u("从机_用户号显示标签") << u("从机_用户号输入编辑框")
            << u("从机_保存用户号按钮") << u("100000001") << u("123456789");
        QTest::newRow("AC meter communication period")
            << QByteArray("20250101") << u("打开电能表信息窗口按钮") << u("AcMeterWindow") << 3 << u("读取通信周期按钮")
            << u("通信周期数值显示标签") << u("通信周期设置编辑框") << u("保存通信周期按钮") << u("600") << u("1000");
    }

    void read_and_save_one_register() {
        QFETCH(QByteArray, version);
        QFETCH(QString, button);
        QFETCH(QString, window);
        QFETCH(int, page);
        QFETCH(QString, read);
        QFETCH(QString, label);
        QFETCH(QString, edit);
        QFETCH(QString, save);
        QFETCH(QString, kept);
        QFETCH(QString, typed);
        QWidget* view = open(version.constData(), button.toUtf8().constData(), window.toUtf8().constData());
        QVERIFY(view);
        if (page >= 0) QVERIFY(show_tab_page(widget_named<QTabWidget>(view, "选择夹1"), page));
        auto* value = widget_named<QLabel>(view, label);
        auto* read_button = widget_named<QAbstractButton>(view, read);
        auto* edit_box = widget_named<QLineEdit>(view, edit);
        auto* save_button = widget_named<QAbstractButton>(view, save);
        QVERIFY(value && read_button && edit_box && save_button);
        QCOMPARE(value->text(), QStringLiteral("*"));
        QTest::mouseClick(read_button, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(value->text(), kept, exchange_timeout_ms);
        edit_box->selectAll();
        QTest::keyClicks(edit_box, typed);
        QTest::mouseClick(save_button, Qt::LeftButton);
        QCOMPARE(run_->state("error_flag"), std::string("0"));
        QTRY_COMPARE_WITH_TIMEOUT(value->text(), QStringLiteral("Done"), exchange_timeout_ms);
        QTest::mouseClick(read_button, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(value->text(), typed, exchange_timeout_ms);
        check_captions_and_save_screenshot(view, window + "_" + QString::fromLatin1(version));
    }

    // The meter reports its frequency and power by itself; a Read brings the forward energy, whose
    // two halves combine; each update flips the label's background.
    void ac_meter_live_values() {
        QWidget* view = open("20250101", "打开电能表信息窗口按钮", "AcMeterWindow");
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(label_text(view, "表号0_频率值标签").endsWith("Hz"), exchange_timeout_ms);
        QTRY_VERIFY_WITH_TIMEOUT(label_text(view, "表号0_总有功功率值标签").endsWith("kW"), exchange_timeout_ms);
        const ui::Control& frequency = run_->p().window("AcMeterWindow")->control("表号0_频率值标签");
        const ui::Colour before = frequency.bg();
        QTRY_VERIFY_WITH_TIMEOUT(frequency.bg() != before, exchange_timeout_ms);
        QTest::mouseClick(widget_named<QAbstractButton>(view, "读_表号0_正向有功总电能按钮"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(label_text(view, "表号0_正向有功总电能数值标签").startsWith("1234"),
                                 exchange_timeout_ms);
        check_captions_and_save_screenshot(view, "AcMeterWindow_live");
        QVERIFY(show_tab_page(widget_named<QTabWidget>(view, "选择夹1"), 3));
        check_captions_and_save_screenshot(view, "AcMeterWindow_settings");
    }

    // Releases 20240830 and 20240805: the powers the meter reports by itself, the row titles blinking.
    void older_energy_meter_window_data() {
        QTest::addColumn<QByteArray>("version");
        QTest::newRow("20240830") << QByteArray("20240830");
        QTest::newRow("20240805") << QByteArray("20240805");
    }

    void older_energy_meter_window() {
        QFETCH(QByteArray, version);
        QWidget* view = open(version.constData(), "打开电能表信息窗口按钮", "EnergyMeterWindow");
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(label_text(view, "表号0_A相有功功率值标签").endsWith("kW"), exchange_timeout_ms);
        QTRY_VERIFY_WITH_TIMEOUT(label_text(view, "表号0_总有功功率值标签").endsWith("kW"), exchange_timeout_ms);
        const ui::Control& title = run_->p().window("EnergyMeterWindow")->control("表号0_C相有功功率标签");
        QTRY_COMPARE_WITH_TIMEOUT(title.bg(), ui::Colour{0xFFFFFF}, exchange_timeout_ms);
        QTRY_COMPARE_WITH_TIMEOUT(title.bg(), ui::Colour{0x8080FF}, exchange_timeout_ms);
        check_captions_and_save_screenshot(view, "EnergyMeterWindow_" + QString::fromLatin1(version));
        QVERIFY(show_tab_page(widget_named<QTabWidget>(view, "选择夹1"), 3));
        check_captions_and_save_screenshot(view, "EnergyMeterWindow_settings_" + QString::fromLatin1(version));
    }
};

QTEST_MAIN(MeterAndRadioWindowsTest)
#include "meter_and_radio_windows_test.moc"
