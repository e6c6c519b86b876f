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
#include "module_windows.h"
#include "running_program.h"

using bms::integration::check_captions_and_save_screenshot;
using bms::integration::Connected;
using bms::integration::exchange_timeout_ms;
using bms::integration::label_text;
using bms::integration::open_by_button;
using bms::integration::read_save_read;
using bms::integration::show_tab_page;
using bms::integration::u;
using bms::integration::widget_named;

namespace {

constexpr int other_page = 4;  // of "总选择夹"

}  // namespace

class MeterAndRadioWindowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir work_;
    std::unique_ptr<Connected> c_;

    // The program of a release connected to the simulator, with a window opened by its button.
    QWidget* open(const char* version, const char* button, const char* window) {
        c_ = std::make_unique<Connected>(work_.path());
        if (!c_->connect({}, version)) return nullptr;
        QWidget* view = open_by_button(*c_->run, "总选择夹", other_page, button, window);
        if (!view || view->windowTitle() != QString::fromStdString(c_->run->p().window(window)->title()))
            return nullptr;
        return view;
    }

private slots:
    void cleanup() { c_.reset(); }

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
        QVERIFY(value);
        QCOMPARE(value->text(), QStringLiteral("*"));
        read_save_read(*c_->run, view, {label, read, edit, save, kept, typed, typed});
        check_captions_and_save_screenshot(*c_->run, view, window + "_" + QString::fromLatin1(version));
    }

    // The meter reports its frequency and power by itself; a Read brings the forward energy, whose
    // two halves combine; each update flips the label's background.
    void ac_meter_live_values() {
        QWidget* view = open("20250101", "打开电能表信息窗口按钮", "AcMeterWindow");
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(label_text(view, "表号0_频率值标签").endsWith("Hz"), exchange_timeout_ms);
        QTRY_VERIFY_WITH_TIMEOUT(label_text(view, "表号0_总有功功率值标签").endsWith("kW"), exchange_timeout_ms);
        const ui::Control& frequency = c_->run->p().window("AcMeterWindow")->control("表号0_频率值标签");
        const ui::Colour before = frequency.bg();
        QTRY_VERIFY_WITH_TIMEOUT(frequency.bg() != before, exchange_timeout_ms);
        QTest::mouseClick(widget_named<QAbstractButton>(view, "读_表号0_正向有功总电能按钮"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(label_text(view, "表号0_正向有功总电能数值标签").startsWith("1234"),
                                 exchange_timeout_ms);
        check_captions_and_save_screenshot(*c_->run, view, "AcMeterWindow_live");
        QVERIFY(show_tab_page(widget_named<QTabWidget>(view, "选择夹1"), 3));
        check_captions_and_save_screenshot(*c_->run, view, "AcMeterWindow_settings");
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
        const ui::Control& title = c_->run->p().window("EnergyMeterWindow")->control("表号0_C相有功功率标签");
        QTRY_COMPARE_WITH_TIMEOUT(title.bg(), ui::Colour{0xFFFFFF}, exchange_timeout_ms);
        QTRY_COMPARE_WITH_TIMEOUT(title.bg(), ui::Colour{0x8080FF}, exchange_timeout_ms);
        check_captions_and_save_screenshot(*c_->run, view, "EnergyMeterWindow_" + QString::fromLatin1(version));
        QVERIFY(show_tab_page(widget_named<QTabWidget>(view, "选择夹1"), 3));
        check_captions_and_save_screenshot(*c_->run, view,
                                           "EnergyMeterWindow_settings_" + QString::fromLatin1(version));
    }
};

QTEST_MAIN(MeterAndRadioWindowsTest)
#include "meter_and_radio_windows_test.moc"
