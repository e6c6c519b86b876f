// The heating/cooling window (both languages) and the DC meter window on the real Qt platform
// against the BMS simulator over TCP: items read and saved in both modes, the module's status frame
// reaching the main window; a subtotal clear whose fresh total arrives during its wait, and the
// window closed by the user in the middle of a clear's and a read's wait. Every caption drawn whole
// inside its control, and a screenshot of every page.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "bms_simulator.h"
#include "module_windows.h"
#include "running_program.h"

using bms::integration::add_language_rows;
using bms::integration::check_window_pages;
using bms::integration::click;
using bms::integration::Connected;
using bms::integration::exchange_timeout_ms;
using bms::integration::label_text;
using bms::integration::open_by_button;
using bms::integration::press;
using bms::integration::RunningProgram;
using bms::integration::Settings;
using bms::integration::show_tab_page;
using bms::integration::type_into;
using bms::integration::u;
using bms::integration::widget_named;

namespace {

// Where the open buttons are: a page of "参数标定选择夹" (inside "参数标定"), and the "Other" page.
constexpr std::pair<const char*, int> hcm_button_page{"参数标定选择夹", 2};
constexpr std::pair<const char*, int> other_page{"总选择夹", 4};

}  // namespace

class HcmDcMeterWindowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir work_;

private slots:
    void heating_cooling_window_in_both_languages_data() { add_language_rows(); }

    void heating_cooling_window_in_both_languages() {
        QFETCH(QString, language);
        QFETCH(QString, name);
        const bool chinese = language == "1";
        Connected c(work_.path());
        QVERIFY(c.start(Settings::in_language(language)));
        RunningProgram& run = *c.run;
        click(run, "通信按钮");
        // The module's status frame comes once a second, window open or not: its age stays low.
        QTest::qWait(2500);
        QVERIFY(run.state("hcm_report_age_seconds") == "0" || run.state("hcm_report_age_seconds") == "1");

        QWidget* hcm = open_by_button(run, u(hcm_button_page.first), hcm_button_page.second,
                                      "打开制冷和加热控制模块设定窗口按钮", "HeatingCoolingWindow");
        QVERIFY(hcm);
        QCOMPARE(hcm->windowTitle(),
                 chinese ? u("制冷和加热控制模块设定") : u("Cooling and Heating control module Settings"));
        press(hcm, "读_制冷开启温度_按钮");
        QTRY_COMPARE_WITH_TIMEOUT(label_text(hcm, "制冷开启温度_显示标签"), QStringLiteral("35"), exchange_timeout_ms);
        type_into(hcm, "制冷开启温度_设定编辑框", "-10");
        press(hcm, "保存_制冷开启温度_按钮");
        QTRY_COMPARE_WITH_TIMEOUT(label_text(hcm, "制冷开启温度_显示标签"), QStringLiteral("Done"),
                                  exchange_timeout_ms);
        QCOMPARE(c.sim.count_received("T,05F5E100,6,09A0FE10,010000F6,FFFFFFFF,\r\n"), 1);

        // Temporary mode: the values go back to "*", item 07 is out of reach, reads go on 09A0FE12.
        QTest::mouseClick(widget_named<QRadioButton>(hcm, "临时调节参数_单选框"), Qt::LeftButton);
        QTRY_COMPARE(label_text(hcm, "制冷开启温度_显示标签"), QStringLiteral("*"));
        QTRY_VERIFY(!widget_named<QAbstractButton>(hcm, "读_临时调节最大超量_按钮")->isEnabled());
        press(hcm, "读_制冷开启温度_按钮");
        QTRY_COMPARE_WITH_TIMEOUT(label_text(hcm, "制冷开启温度_显示标签"), QStringLiteral("-10"), exchange_timeout_ms);
        press(hcm, "读_制冷使能_按钮");
        QTRY_COMPARE_WITH_TIMEOUT(label_text(hcm, "制冷使能_显示标签"), QStringLiteral("YES"), exchange_timeout_ms);
        check_window_pages(run, hcm, "HeatingCoolingWindow", name);
    }

    void dc_meter_clear_and_close_during_waits() {
        Connected c(work_.path());
        QVERIFY(c.connect());
        RunningProgram& run = *c.run;

        QWidget* dc =
            open_by_button(run, u(other_page.first), other_page.second, "打开直流电能表信息窗口按钮", "DcMeterWindow");
        QVERIFY(dc);
        // The meters report their live values unasked; meter 0 runs near 52 V.
        QTRY_VERIFY_WITH_TIMEOUT(
            label_text(dc, "电压值标签").endsWith("V") && label_text(dc, "功率值标签").endsWith("W"),
            exchange_timeout_ms);

        // A clear: the simulator's fresh total arrives during the wait and becomes the base.
        type_into(dc, "清除正向电能小计1确认码_编辑框", "807");
        press(dc, "清除正向电能小计1按钮");
        QVERIFY(run.p().window("DcMeterWindow"));
        QCOMPARE(c.sim.count_received("T,05F5E100,6,09A210C0,3400000C,00000000,\r\n"), 1);
        QTRY_COMPARE_WITH_TIMEOUT(label_text(dc, "正向电能小计1_数值标签"), QStringLiteral("Done"),
                                  exchange_timeout_ms);
        QTRY_COMPARE_WITH_TIMEOUT(c.sim.count_received("T,05F5E100,6,09A210C0,B400001C,00000800,\r\n"), 1,
                                  exchange_timeout_ms);
        QCOMPARE(run.state("error_flag"), std::string("0"));
        // Read back: the subtotal starts again from about 0.
        press(dc, "读_正向电能小计1_按钮");
        QTRY_VERIFY_WITH_TIMEOUT(label_text(dc, "正向电能小计1_数值标签").startsWith("0.0") ||
                                     label_text(dc, "正向电能小计1_数值标签").startsWith("-0.0"),
                                 exchange_timeout_ms);
        check_window_pages(run, dc, "DcMeterWindow", "chinese");
        QVERIFY(show_tab_page(widget_named<QTabWidget>(dc, "选择夹1"), 0));

        // The user closes the window 200 ms into a clear's wait: the handler stops, nothing is written.
        type_into(dc, "清除正向电能小计2确认码_编辑框", "807");
        QTimer::singleShot(200, dc, [dc] { dc->close(); });
        press(dc, "清除正向电能小计2按钮");
        QTRY_VERIFY(!run.p().window("DcMeterWindow"));
        QTest::qWait(1000);
        QCOMPARE(c.sim.count_received("T,05F5E100,6,09A210C0,B4000028,"), 0);

        // Again for a subtotal read, reopened: the base is never asked for.
        QWidget* again =
            open_by_button(run, u(other_page.first), other_page.second, "打开直流电能表信息窗口按钮", "DcMeterWindow");
        QVERIFY(again);
        QTimer::singleShot(200, again, [again] { again->close(); });
        press(again, "读_反向电能小计2_按钮");
        QTRY_VERIFY(!run.p().window("DcMeterWindow"));
        QTest::qWait(800);
        QCOMPARE(c.sim.count_received("T,05F5E100,6,09A210C0,34000030,"), 0);
        // The program goes on: the main window still answers.
        QVERIFY(run.p().window("MainWindow"));
        QVERIFY(
            open_by_button(run, u(other_page.first), other_page.second, "打开直流电能表信息窗口按钮", "DcMeterWindow"));
    }
};

QTEST_MAIN(HcmDcMeterWindowsTest)
#include "hcm_dc_meter_windows_test.moc"
