// The factory and BIC calibration windows on the real Qt platform against the BMS simulator over
// TCP, behind a factory file that ends in a line end: one-key writes the four factory rows through
// the window's widgets at the operation delay, the simulator acknowledges and keeps them, and the
// main window reads the working time back; the BIC window saves a reference for the BIC the main
// window shows. Every caption of both windows is drawn whole, and each window is photographed.
#include <QTabWidget>
#include <QTest>

#include "bms_simulator.h"
#include "module_windows.h"
#include "running_program.h"

using bms::integration::check_captions_and_save_screenshot;
using bms::integration::click;
using bms::integration::Connected;
using bms::integration::exchange_timeout_ms;
using bms::integration::label_text;
using bms::integration::open_by_button;
using bms::integration::press;
using bms::integration::show_tab_page;
using bms::integration::shown_text;
using bms::integration::type_into;
using bms::integration::widget_named;

class CalibrationWindowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir work_;
    std::unique_ptr<Connected> c_;

private slots:
    void init() {
        c_ = std::make_unique<Connected>(work_.path());
        QVERIFY(c_->connect({}, "20250101", {{"BMS_Factory.txt", "09A030\r\n"}}));
        QVERIFY(show_tab_page(widget_named<QTabWidget>(c_->run->main_view(), "总选择夹"), 2));
    }

    void cleanup() { c_.reset(); }

    void one_key_writes_the_factory_rows() {
        QWidget* view =
            open_by_button(*c_->run, "参数标定选择夹", 0, "打开出厂标定功能按钮", "FactoryCalibrationWindow");
        QVERIFY(view);
        type_into(view, "操作迟延时间编辑框", QStringLiteral("200"));
        type_into(view, "编号7至9位编辑框", QStringLiteral("001"));
        type_into(view, "标定累计工作时间编辑框", QStringLiteral("3600"));
        type_into(view, "标定累计充电电量整数编辑框", QStringLiteral("1000"));
        type_into(view, "标定累计充电电量浮点编辑框", QStringLiteral("0.5"));

        // The batch runs inside the click, its waits dispatching the simulator's answers.
        press(view, "一键内部参数标定按钮");
        for (const char* label : {"标定BMC编号回应显示标签", "标定累计工作时间回应显示标签",
                                  "标定累计充电电量回应显示标签", "标定累计放电电量回应显示标签"})
            QTRY_COMPARE_WITH_TIMEOUT(label_text(view, label), QStringLiteral("Done"), exchange_timeout_ms);
        QCOMPARE(c_->run->state("error_flag"), std::string("0"));
        const QString received = c_->sim.received();
        QVERIFY(received.contains("T,05F5E100,6,09A03000,3B9AC619,FFFFFFFF,\r\n"));
        QVERIFY(received.contains("T,05F5E100,6,09A03002,00000E10,FFFFFFFF,\r\n"));
        QVERIFY(received.contains("T,05F5E100,6,09A03004,000003E8,3F000000,\r\n"));
        QVERIFY(received.contains("T,05F5E100,6,09A03006,00000000,00000000,\r\n"));
        check_captions_and_save_screenshot(*c_->run, view, QStringLiteral("factory_calibration_window"));

        // What the BMS keeps is what the counters page reads.
        QVERIFY(show_tab_page(widget_named<QTabWidget>(c_->run->main_view(), "总选择夹"), 1));
        QVERIFY(show_tab_page(widget_named<QTabWidget>(c_->run->main_view(), "数据查询分页选择夹"), 0));
        click(*c_->run, "读BMS累计运行时间按钮");
        QTRY_COMPARE_WITH_TIMEOUT(shown_text(*c_->run, "BMS累计运行时间显示"), QStringLiteral("3600"),
                                  exchange_timeout_ms);
    }

    void bic_reference_saved_for_the_shown_bic() {
        QWidget* view = open_by_button(*c_->run, "BIC分项设置选择夹", 1, "BIC校准按钮", "BicCalibrationWindow");
        QVERIFY(view);
        // The switch turns the cell view on; the window's ">" moves the main window to BIC 2.
        press(view, "切换至BIC单体查看按钮");
        press(view, "下一个BIC按钮");
        QTRY_COMPARE_WITH_TIMEOUT(label_text(view, "实时返回的BIC编号标签"), QStringLiteral("2"), exchange_timeout_ms);

        press(view, "读BIC基准电压按钮");
        QTRY_COMPARE_WITH_TIMEOUT(label_text(view, "BIC基准电压显示标签"), QStringLiteral("2495"), exchange_timeout_ms);
        press(view, "增加BIC基准电压按钮");
        press(view, "增加BIC基准电压按钮");
        press(view, "保存BIC基准电压按钮");
        QTRY_COMPARE_WITH_TIMEOUT(label_text(view, "BIC基准电压显示标签"), QStringLiteral("Done"), exchange_timeout_ms);
        QVERIFY(c_->sim.received().contains("T,05F5E100,6,09A02E02,0009C1FF,FFFFFFFF,\r\n"));
        press(view, "读BIC基准电压按钮");
        QTRY_COMPARE_WITH_TIMEOUT(label_text(view, "BIC基准电压显示标签"), QStringLiteral("2497"), exchange_timeout_ms);
        check_captions_and_save_screenshot(*c_->run, view, QStringLiteral("bic_calibration_window"));
    }
};

QTEST_MAIN(CalibrationWindowsTest)
#include "calibration_windows_test.moc"
