// The factory and BIC calibration windows on the real Qt platform against the BMS simulator over
// TCP, behind a factory file that ends in a line end: one-key writes the four factory rows through
// the window's widgets at the operation delay, the simulator acknowledges and keeps them, and the
// main window reads the working time back; the BIC window saves a reference for the BIC the main
// window shows. Every caption of both windows is drawn whole, and each window is photographed.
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
using bms::integration::shown_text;
using bms::integration::Simulator;
using bms::integration::widget_named;

namespace {

void type_into(QWidget* view, const char* name, const QString& text) {
    auto* edit = widget_named<QLineEdit>(view, name);
    QVERIFY2(edit && edit->isVisible(), name);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void press(QWidget* view, const char* name) {
    auto* button = widget_named<QAbstractButton>(view, name);
    QVERIFY2(button && button->isVisible() && button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

QString label_text(QWidget* view, const char* name) {
    auto* label = widget_named<QLabel>(view, name);
    return label ? label->text() : QStringLiteral("(no label)");
}

}  // namespace

class CalibrationWindowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir work_;
    std::unique_ptr<Simulator> sim_;
    std::unique_ptr<RunningProgram> run_;

    QWidget* view_of(const char* window) {
        ui::Window* w = run_->p().window(window);
        return w ? run_->platform->view_of(*w) : nullptr;
    }

    void check_captions_and_photograph(QWidget* view, const QString& name) {
        run_->platform->apply_pending_changes();
        const QStringList cut = captions_that_do_not_fit(view);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
        const QString path = QStringLiteral(BMS_SCREENSHOT_DIR "/%1.png").arg(name);
        QVERIFY2(view->grab().save(path, "PNG"), qPrintable(path));
    }

private slots:
    void init() {
        sim_ = std::make_unique<Simulator>(work_.path(), QStringList{"--tcp", "0", "--network", "direct"});
        const int port = sim_->listening_port();
        QVERIFY(port > 0);
        Settings settings;
        settings.port = port;
        run_ = std::make_unique<RunningProgram>(
            settings.text(), "20250101",
            std::vector<std::pair<std::string, std::string>>{{"BMS_Factory.txt", "09A030\r\n"}});
        QVERIFY(shown_and_settled(*run_));
        click(*run_, "通信按钮");
        QVERIFY(QTest::qWaitFor([this] { return run_->state("bic_count_known") == "1"; }, exchange_timeout_ms));
        QVERIFY(show_tab_page(widget_named<QTabWidget>(run_->main_view(), "总选择夹"), 2));
    }

    void cleanup() {
        run_.reset();
        sim_.reset();
    }

    void one_key_writes_the_factory_rows() {
        QVERIFY(show_tab_page(widget_named<QTabWidget>(run_->main_view(), "参数标定选择夹"), 0));
        click(*run_, "打开出厂标定功能按钮");
        QWidget* view = view_of("FactoryCalibrationWindow");
        QVERIFY(view);
        QTRY_VERIFY(view->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(view));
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
        QCOMPARE(run_->state("error_flag"), std::string("0"));
        const QString received = sim_->received();
        QVERIFY(received.contains("T,05F5E100,6,09A03000,3B9AC619,FFFFFFFF,\r\n"));
        QVERIFY(received.contains("T,05F5E100,6,09A03002,00000E10,FFFFFFFF,\r\n"));
        QVERIFY(received.contains("T,05F5E100,6,09A03004,000003E8,3F000000,\r\n"));
        QVERIFY(received.contains("T,05F5E100,6,09A03006,00000000,00000000,\r\n"));
        check_captions_and_photograph(view, QStringLiteral("factory_calibration_window"));

        // What the BMS keeps is what the counters page reads.
        QVERIFY(show_tab_page(widget_named<QTabWidget>(run_->main_view(), "总选择夹"), 1));
        QVERIFY(show_tab_page(widget_named<QTabWidget>(run_->main_view(), "数据查询分页选择夹"), 0));
        click(*run_, "读BMS累计运行时间按钮");
        QTRY_COMPARE_WITH_TIMEOUT(shown_text(*run_, "BMS累计运行时间显示"), QStringLiteral("3600"),
                                  exchange_timeout_ms);
    }

    void bic_reference_saved_for_the_shown_bic() {
        QVERIFY(show_tab_page(widget_named<QTabWidget>(run_->main_view(), "BIC分项设置选择夹"), 1));
        click(*run_, "BIC校准按钮");
        QWidget* view = view_of("BicCalibrationWindow");
        QVERIFY(view);
        QTRY_VERIFY(view->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(view));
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
        QVERIFY(sim_->received().contains("T,05F5E100,6,09A02E02,0009C1FF,FFFFFFFF,\r\n"));
        press(view, "读BIC基准电压按钮");
        QTRY_COMPARE_WITH_TIMEOUT(label_text(view, "BIC基准电压显示标签"), QStringLiteral("2497"), exchange_timeout_ms);
        check_captions_and_photograph(view, QStringLiteral("bic_calibration_window"));
    }
};

QTEST_MAIN(CalibrationWindowsTest)
#include "calibration_windows_test.moc"
