// The real program on the real Qt platform against the BMS simulator over TCP (Direct network): the
// current calibrated by method 1 and stepped by method 2 on tab "功率表", the range read back from
// what the simulator keeps; and a BIC's voltage channel mask set through the check boxes of tab
// "BIC" and read back into the status boxes.
#include <QCheckBox>
#include <QTabWidget>
#include <QTest>

#include "bms_simulator.h"
#include "running_program.h"

using bms::integration::click;
using bms::integration::Connected;
using bms::integration::expect_answer;
using bms::integration::pick_item;
using bms::integration::show_tab_page;
using bms::integration::type_text;
using bms::integration::widget_named;

class DetectionCalibrationTest : public QObject {
    Q_OBJECT

    QTemporaryDir work_;
    std::unique_ptr<Connected> c_;

    QCheckBox* box(const QString& name) const { return widget_named<QCheckBox>(c_->run->main_view(), name); }

private slots:
    void init() {
        c_ = std::make_unique<Connected>(work_.path());
        QVERIFY(c_->connect());
        QVERIFY(show_tab_page(widget_named<QTabWidget>(c_->run->main_view(), "总选择夹"), 2));
    }

    void cleanup() { c_.reset(); }

    void current_calibrated_by_method_1_and_read_back() {
        QVERIFY(show_tab_page(widget_named<QTabWidget>(c_->run->main_view(), "参数标定选择夹"), 4));
        expect_answer(*c_->run, "读总电流量程按钮", "总电流量程显示标签", QStringLiteral("0.763"));

        // 400 A/mV on a 40 mV input: 400 * 40 / 32767 = 0.488296.
        pick_item(*c_->run, "BMC型号选择组合框", 1);
        type_text(*c_->run, "电流传感器参数输入编辑框", QStringLiteral("400"));
        expect_answer(*c_->run, "电流检测标定按钮", "总电流量程显示标签", QStringLiteral("Done"));
        QCOMPARE(c_->run->state("error_flag"), std::string("0"));
        QVERIFY(c_->sim.received().contains("T,05F5E100,6,09A0011E,00FFFFFF,3EFA01EF,\r\n"));
        expect_answer(*c_->run, "读总电流量程按钮", "总电流量程显示标签", QStringLiteral("0.488"));

        // Method 2, 10 % up: the simulator multiplies what it keeps.
        pick_item(*c_->run, "总电流步进标定选择组合框", 3);
        expect_answer(*c_->run, "总电流检测步进微调加大按钮", "总电流量程显示标签", QStringLiteral("Done"));
        expect_answer(*c_->run, "读总电流量程按钮", "总电流量程显示标签", QStringLiteral("0.537"));

        c_->run->platform->apply_pending_changes();
        const QString path =
            QStringLiteral(BMS_SCREENSHOT_DIR "/power_meter_tab_%1.png").arg(QGuiApplication::platformName());
        QVERIFY2(widget_named(c_->run->main_view(), "参数标定选择夹")->grab().save(path, "PNG"), qPrintable(path));
    }

    void voltage_mask_of_one_bic_set_and_read_back() {
        QWidget* view = c_->run->main_view();
        QVERIFY(show_tab_page(widget_named<QTabWidget>(view, "BIC分项设置选择夹"), 1));
        click(*c_->run, "指定BIC地址选择框");
        QTRY_VERIFY(widget_named(view, "指定BIC地址编辑框")->isVisible());
        type_text(*c_->run, "指定BIC地址编辑框", QStringLiteral("2"));
        QVERIFY(show_tab_page(widget_named<QTabWidget>(view, "BIC传感器通道设置方法选择夹"), 1));

        // Channels 1 and 3 masked: mask 0005 to BIC 2 only.
        click(*c_->run, "电压通道写入选择框1");
        click(*c_->run, "电压通道写入选择框3");
        expect_answer(*c_->run, "保存BIC电压通道屏蔽设置按钮", "读写电压通道设置提示信息标签", QStringLiteral("Done"));
        QVERIFY(c_->sim.received().contains("T,05F5E100,6,09A02402,010200FF,0005FFFF,\r\n"));

        expect_answer(*c_->run, "读取BIC电压通道屏蔽设置按钮", "读写电压通道设置提示信息标签", QStringLiteral("Done"));
        for (int channel = 1; channel <= 15; ++channel) {
            QCheckBox* status = box(QString::fromUtf8("电压通道设置状态选择框%1").arg(channel));
            QVERIFY(status);
            QTRY_COMPARE(status->isChecked(), channel != 1 && channel != 3);
        }
        // The write boxes keep what the user set; "All" checks them again.
        QVERIFY(!box(QString::fromUtf8("电压通道写入选择框1"))->isChecked());
        click(*c_->run, "电压通道全部置有效按钮");
        QTRY_VERIFY(box(QString::fromUtf8("电压通道写入选择框1"))->isChecked());
        QVERIFY(box(QString::fromUtf8("电压通道写入选择框3"))->isChecked());

        // Another BIC still reports no mask.
        type_text(*c_->run, "指定BIC地址编辑框", QStringLiteral("1"));
        expect_answer(*c_->run, "读取BIC电压通道屏蔽设置按钮", "读写电压通道设置提示信息标签", QStringLiteral("Done"));
        QTRY_VERIFY(box(QString::fromUtf8("电压通道设置状态选择框1"))->isChecked());
        QVERIFY(box(QString::fromUtf8("电压通道设置状态选择框3"))->isChecked());
    }
};

QTEST_MAIN(DetectionCalibrationTest)
#include "detection_calibration_test.moc"
