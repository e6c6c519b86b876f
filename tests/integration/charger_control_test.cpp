// The real program on the real Qt platform against the BMS simulator over TCP (Direct network): the
// charger control module's page "GB/T直流充电", its settings read and saved through the buttons, edit
// and combo boxes, the DC port's calibration and the charger's pause and resume, each checked on the
// widgets against what the simulator keeps and received.
#include <QTabWidget>
#include <QTest>

#include "bms_simulator.h"
#include "running_program.h"

using bms::integration::click;
using bms::integration::Connected;
using bms::integration::expect_answer;
using bms::integration::pick_item;
using bms::integration::show_tab_page;
using bms::integration::shown_text;
using bms::integration::type_text;
using bms::integration::u;
using bms::integration::widget_named;

class ChargerControlTest : public QObject {
    Q_OBJECT

    QTemporaryDir work_;
    std::unique_ptr<Connected> c_;

    QTabWidget* inner_tabs() const { return widget_named<QTabWidget>(c_->run->main_view(), "国标充电设置项目选择夹"); }

private slots:
    void init() {
        c_ = std::make_unique<Connected>(work_.path());
        QVERIFY(c_->connect());
        QWidget* view = c_->run->main_view();
        QVERIFY(show_tab_page(widget_named<QTabWidget>(view, "总选择夹"), 2));
        QVERIFY(show_tab_page(widget_named<QTabWidget>(view, "参数标定选择夹"), 8));
    }

    void cleanup() { c_.reset(); }

    void settings_read_and_save() {
        QVERIFY(show_tab_page(inner_tabs(), 0));
        // An edit row: the simulator's value, then what the user saves, read back.
        expect_answer(*c_->run, "读报告给充电机最高的SOC按钮", "报告给充电机最高的SOC显示标签", u("95"));
        type_text(*c_->run, "报告给充电机最高的SOC设定编辑框", u("80"));
        expect_answer(*c_->run, "保存报告给充电机最高的SOC按钮", "报告给充电机最高的SOC显示标签", u("Done"));
        QCOMPARE(c_->run->state("error_flag"), std::string("0"));
        expect_answer(*c_->run, "读报告给充电机最高的SOC按钮", "报告给充电机最高的SOC显示标签", u("80"));

        // A combo row: the item index travels, the reply names the source.
        expect_answer(*c_->run, "读测量电流值来源按钮", "测量电流值来源显示标签", u("独立的电流检测"));
        pick_item(*c_->run, "测量电流值来源选择组合框", 2);
        expect_answer(*c_->run, "保存测量电流值来源按钮", "测量电流值来源显示标签", u("Done"));
        expect_answer(*c_->run, "读测量电流值来源按钮", "测量电流值来源显示标签", u("BMC测量值"));
        QVERIFY(c_->sim.received().contains("T,05F5E100,6,09A0FA12,0002FFFF,FFFFFFFF,\r\n"));

        // A value out of bounds is refused before anything goes out.
        type_text(*c_->run, "报告给充电机最高的SOC设定编辑框", u("101"));
        click(*c_->run, "保存报告给充电机最高的SOC按钮");
        QCOMPARE(c_->run->state("error_flag"), std::string("1"));
        QCOMPARE(shown_text(*c_->run, "报告给充电机最高的SOC显示标签"), u("80"));
        QCOMPARE(c_->sim.count_received("T,05F5E100,6,09A0FA12,0165FFFF,FFFFFFFF,\r\n"), 0);
    }

    void dc_port_calibration() {
        QVERIFY(show_tab_page(inner_tabs(), 0));
        expect_answer(*c_->run, "直流充电口读电流量程按钮", "直流充电口电流量程显示标签", u("0.002"));
        pick_item(*c_->run, "直流充电口模块型号选择组合框", 1);  // 40mV
        type_text(*c_->run, "直流充电口电流传感器参数输入编辑框", u("0.6666666"));
        expect_answer(*c_->run, "直流充电口电流检测标定按钮", "直流充电口电流量程显示标签", u("Done"));
        QVERIFY(c_->sim.received().contains("T,05F5E100,6,09A0FA1A,00FFFFFF,3A555701,\r\n"));
        expect_answer(*c_->run, "直流充电口读电流量程按钮", "直流充电口电流量程显示标签", u("0.001"));
        type_text(*c_->run, "直流充电口电流传感器零位值编辑框", u("30000"));
        expect_answer(*c_->run, "直流充电口手动设置电流传感器零位按钮", "直流充电口电流传感器零位显示标签", u("Done"));
        expect_answer(*c_->run, "直流充电口读电流传感器零位按钮", "直流充电口电流传感器零位显示标签", u("30000"));

        c_->run->platform->apply_pending_changes();
        const QString path =
            QStringLiteral(BMS_SCREENSHOT_DIR "/charger_control_%1.png").arg(QGuiApplication::platformName());
        QVERIFY2(inner_tabs()->grab().save(path, "PNG"), qPrintable(path));
    }

    void pause_and_resume() {
        QVERIFY(show_tab_page(inner_tabs(), 2));
        expect_answer(*c_->run, "读充电机报告当前暂停状态按钮", "充电机报告当前暂停状态显示标签", u("Continue"));
        expect_answer(*c_->run, "控制充电机暂停充电按钮", "充电机报告当前暂停状态显示标签", u("Done"));
        expect_answer(*c_->run, "读充电机报告当前暂停状态按钮", "充电机报告当前暂停状态显示标签", u("Pause"));
        expect_answer(*c_->run, "读充电机报告当前输出电流按钮", "充电机报告当前输出电流显示标签", u("0.0"));
        expect_answer(*c_->run, "控制充电机继续充电按钮", "充电机报告当前暂停状态显示标签", u("Done"));
        expect_answer(*c_->run, "读充电机报告当前暂停状态按钮", "充电机报告当前暂停状态显示标签", u("Continue"));
    }
};

QTEST_MAIN(ChargerControlTest)
#include "charger_control_test.moc"
