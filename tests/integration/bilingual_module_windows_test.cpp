// The environment monitor, switch-output and position windows on the real Qt platform against the
// BMS simulator over TCP, in both languages: each opened by its button on the main window's "Other"
// page and driven through its widgets (readings and their ages, a firmware read; a row and a typed
// switch number switched; GPS reports started), every caption drawn whole inside its control on
// every tab page, and a screenshot of each page.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "bms_simulator.h"
#include "module_windows.h"
#include "running_program.h"

using bms::integration::add_language_rows;
using bms::integration::check_window_pages;
using bms::integration::Connected;
using bms::integration::exchange_timeout_ms;
using bms::integration::open_by_button;
using bms::integration::RunningProgram;
using bms::integration::Settings;
using bms::integration::show_tab_page;
using bms::integration::u;
using bms::integration::widget_named;

namespace {

constexpr int other_page = 4;  // of "总选择夹"

}  // namespace

class BilingualModuleWindowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir work_;

private slots:
    void windows_in_both_languages_data() { add_language_rows(); }

    void windows_in_both_languages() {
        QFETCH(QString, language);
        QFETCH(QString, name);
        const bool chinese = language == "1";
        Connected c(work_.path());
        QVERIFY(c.connect(Settings::in_language(language)));
        RunningProgram& run = *c.run;

        // Environment: readings arrive once a second and their ages count; sensor 7 is never heard.
        QWidget* env =
            open_by_button(run, "总选择夹", other_page, "打开环境温湿度窗口按钮", "EnvironmentMonitorWindow");
        QVERIFY(env);
        QCOMPARE(env->windowTitle(),
                 chinese ? u("BMS系统环境湿度监测数据") : u("BMS Environmental humidity monitoring data"));
        auto* humidity = widget_named<QLabel>(env, "温湿度传感器1湿度值标签");
        auto* age = widget_named<QLabel>(env, "温湿度传感器1时间标签");
        auto* silent = widget_named<QLabel>(env, "温湿度传感器7时间标签");
        auto* freezer = widget_named<QLabel>(env, "温湿度传感器4温度值标签");
        QVERIFY(humidity && age && silent && freezer);
        QTRY_VERIFY_WITH_TIMEOUT(humidity->text() != "*", exchange_timeout_ms);
        QTRY_VERIFY_WITH_TIMEOUT(freezer->text().startsWith('-'), exchange_timeout_ms);
        QTRY_COMPARE_WITH_TIMEOUT(silent->text(), chinese ? u("无效") : u("Invalid"), exchange_timeout_ms);
        QTRY_VERIFY_WITH_TIMEOUT(age->text() == "1" || age->text() == "0", exchange_timeout_ms);
        QVERIFY(show_tab_page(widget_named<QTabWidget>(env, "选择夹1"), 1));
        auto* firmware = widget_named<QLabel>(env, "固件版本值显示标签");
        QVERIFY(firmware);
        QTest::mouseClick(widget_named<QAbstractButton>(env, "读取固件版本按钮"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(firmware->text(), QStringLiteral("261"), exchange_timeout_ms);
        check_window_pages(run, env, "EnvironmentMonitorWindow", name);

        // Switch outputs: row 3 on, and the typed switch 200 on for 5 s; the module acknowledges both.
        QWidget* sw = open_by_button(run, "总选择夹", other_page, "打开开关量控制窗口按钮", "SwitchControlWindow");
        QVERIFY(sw);
        QCOMPARE(widget_named<QAbstractButton>(sw, "开关3持续开_按钮")->text(), chinese ? u("开") : u("ON"));
        QTest::mouseClick(widget_named<QAbstractButton>(sw, "开关3持续开_按钮"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(widget_named<QLabel>(sw, "开关3反馈信息标签")->text(), QStringLiteral("Done"),
                                  exchange_timeout_ms);
        QVERIFY(show_tab_page(widget_named<QTabWidget>(sw, "选择夹1"), 1));
        auto* number = widget_named<QLineEdit>(sw, "指定编号输入编辑框");
        auto* seconds = widget_named<QLineEdit>(sw, "指定编号开关设定时间编辑框");
        QVERIFY(number && seconds);
        QTest::keyClicks(number, "200");
        QTest::keyClicks(seconds, "5");
        QTest::mouseClick(widget_named<QAbstractButton>(sw, "指定编号开关按时间开_按钮"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(widget_named<QLabel>(sw, "指定编号开关反馈信息标签")->text(), QStringLiteral("Done"),
                                  exchange_timeout_ms);
        QCOMPARE(c.sim.count_received("T,05F5E100,6,09A20010,B0000C80,00001388,\r\n"), 1);
        check_window_pages(run, sw, "SwitchControlWindow", name);

        // Position: continuous reports fill all four labels.
        QWidget* gps = open_by_button(run, "总选择夹", other_page, "打开定位信息窗口按钮", "PositionInfoWindow");
        QVERIFY(gps);
        QTest::mouseClick(widget_named<QAbstractButton>(gps, "持续读取GPS信息按钮"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(
            widget_named<QLabel>(gps, "纬度显示标签")->text().startsWith(chinese ? u("北纬：39.97") : u("North:39.97")),
            exchange_timeout_ms);
        QTRY_VERIFY_WITH_TIMEOUT(widget_named<QLabel>(gps, "经度显示标签")
                                     ->text()
                                     .startsWith(chinese ? u("东经：116.33") : u("East:116.33")),
                                 exchange_timeout_ms);
        QTRY_VERIFY_WITH_TIMEOUT(widget_named<QLabel>(gps, "卫星UTC时间显示标签")
                                     ->text()
                                     .startsWith(chinese ? u("时间： 12:") : u("Time: 12:")),
                                 exchange_timeout_ms);
        QTRY_COMPARE_WITH_TIMEOUT(widget_named<QLabel>(gps, "定位有效性显示标签")->text(),
                                  chinese ? u("有效") : u("Valid"), exchange_timeout_ms);
        check_window_pages(run, gps, "PositionInfoWindow", name);
    }
};

QTEST_MAIN(BilingualModuleWindowsTest)
#include "bilingual_module_windows_test.moc"
