// The PCS, EMS and insulation monitor windows on the real Qt platform against the BMS simulator:
// each opened from its MainWindow button, one register read and saved through its widgets, the
// module's unrequested frames reaching its lamps and lines, every caption fitting its control, and a
// screenshot of each window.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "bms_simulator.h"
#include "module_windows.h"
#include "running_program.h"
#include "ui/qt/lamp_widget.h"

using bms::integration::Connected;
using bms::integration::exchange_timeout_ms;
using bms::integration::label_text;
using bms::integration::open_by_button;
using bms::integration::read_save_read;
using bms::integration::Settings;
using bms::integration::show_tab_page;
using bms::integration::widget_named;

namespace {

// The program of a release connected to the simulator, in English.
struct Session : Connected {
    using Connected::Connected;
    bool connect(const char* version) { return Connected::connect(Settings::in_language("0"), version); }
};

// "control: text" for every visible label, button and group caption wider than its control.
QStringList captions_cut_off(QWidget* view) {
    QStringList cut;
    for (QWidget* w : view->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->accessibleDescription().isEmpty()) continue;
        QString text;
        int room = w->width();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            text = button->text();
            room -= 8;  // the button's frame
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            text = group->title();
            room -= 16;
        } else {
            continue;
        }
        if (w->fontMetrics().horizontalAdvance(text) > room) cut << w->accessibleDescription() + ": " + text;
    }
    return cut;
}

void save_screenshot(QWidget* view, const QString& name) {
    const QString path = QStringLiteral(BMS_SCREENSHOT_DIR "/%1_%2.png").arg(name, QGuiApplication::platformName());
    QVERIFY2(view->grab().save(path, "PNG"), qPrintable(path));
}

}  // namespace

class PowerAndInsulationWindowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir work_;

private slots:
    void pcs_window_against_the_simulator() {
        Session session(work_.path());
        QVERIFY(session.connect("20250101"));
        QWidget* view = open_by_button(*session.run, "总选择夹", 4, "打开PCS设置窗口按钮", "PcsSettingsWindow");
        QVERIFY(view);
        read_save_read(*session.run, view,
                       {"PCS安装数量数值显示标签", "读取PCS安装数量按钮", "PCS安装数量设置编辑框",
                        "保存PCS安装数量按钮", "1", "3", "3"});
        // The EMS's command to the PCS, once a second on the bus; the status frame lights the lamp.
        QTRY_VERIFY_WITH_TIMEOUT(
            label_text(view, "PCS受控状态显示标签").startsWith(QString::fromUtf8("PCS控制目标：并网，模式2，")),
            exchange_timeout_ms);
        const ui::Window& w = *session.run->p().window("PcsSettingsWindow");
        QTRY_COMPARE_WITH_TIMEOUT(w.control("PCS报文指示灯").bg(), 0x00FF00u, exchange_timeout_ms);
        session.run->platform->apply_pending_changes();
        QCOMPARE(captions_cut_off(view), QStringList());
        save_screenshot(view, "pcs_settings_window");
    }

    void ems_window_against_the_simulator() {
        Session session(work_.path());
        QVERIFY(session.connect("20250101"));
        QWidget* view = open_by_button(*session.run, "总选择夹", 4, "打开EMS设置窗口按钮", "EmsSettingsWindow");
        QVERIFY(view);
        read_save_read(
            *session.run, view,
            {"调节全局最大放电功率数值显示标签", "读取全局调节最大放电功率按钮", "调节全局最大放电功率设置编辑框",
             "保存全局调节最大放电功率按钮", "100000.0", "25000", "25000.0"});
        // A working mode chosen in the combo box and saved, then read back.
        auto* mode = widget_named<QComboBox>(view, "并网工作模式选择组合框");
        QVERIFY(mode);
        mode->setFocus();
        QTest::keyClick(mode, Qt::Key_Down);  // the first item from no choice
        QTest::keyClick(mode, Qt::Key_Down);
        QCOMPARE(session.run->p().window("EmsSettingsWindow")->control("并网工作模式选择组合框").index(), 1);
        QTest::mouseClick(widget_named<QAbstractButton>(view, "保存并网工作模式按钮"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(label_text(view, "并网工作模式显示标签"), QStringLiteral("Done"),
                                  exchange_timeout_ms);
        QTest::mouseClick(widget_named<QAbstractButton>(view, "读取并网工作模式按钮"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(label_text(view, "并网工作模式显示标签"), QStringLiteral("1_WattMeter_Adj_Chg"),
                                  exchange_timeout_ms);
        // The status frame's capacities and the control lines arrive unrequested.
        QTRY_VERIFY_WITH_TIMEOUT(label_text(view, "充电剩余容量值标签").startsWith("Chg="), exchange_timeout_ms);
        QTRY_VERIFY_WITH_TIMEOUT(label_text(view, "放电剩余容量值标签").startsWith("DisChg="), exchange_timeout_ms);
        QTRY_VERIFY_WITH_TIMEOUT(
            label_text(view, "全局PCS控制状态显示标签").startsWith(QString::fromUtf8("并网，模式1，")),
            exchange_timeout_ms);
        session.run->platform->apply_pending_changes();
        QCOMPARE(captions_cut_off(view), QStringList());
        save_screenshot(view, "ems_settings_window");
        auto* tabs = widget_named<QTabWidget>(view, "选择夹1");
        QVERIFY(show_tab_page(tabs, 1));
        QCOMPARE(captions_cut_off(view), QStringList());
        save_screenshot(view, "ems_settings_window_grid");
    }

    void insulation_window_against_the_simulator_data() {
        QTest::addColumn<QByteArray>("version");
        QTest::newRow("20250101") << QByteArray("20250101");
        QTest::newRow("20240830") << QByteArray("20240830");
    }

    void insulation_window_against_the_simulator() {
        QFETCH(QByteArray, version);
        Session session(work_.path());
        QVERIFY(session.connect(version.constData()));
        QWidget* view =
            open_by_button(*session.run, "参数标定选择夹", 7, "漏电检测模块详情按钮", "InsulationMonitorWindow");
        QVERIFY(view);
        // "Start Read": both labels wait for the next live report.
        QTest::mouseClick(widget_named<QAbstractButton>(view, "读取按钮"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(label_text(view, "传感器类型值显示标签"), QString::fromUtf8("剩余电流型00"),
                                  exchange_timeout_ms);
        QVERIFY(label_text(view, "测量值显示标签").endsWith("mA"));
        const ui::Window& w = *session.run->p().window("InsulationMonitorWindow");
        QCOMPARE(w.control("一般漏电指示灯").fill(), 0xFFFFFFu);
        // A warning value below the measured current makes the module report a general leakage.
        read_save_read(*session.run, view,
                       {"漏电预警值数值标签", "读取漏电预警值按钮", "漏电预警值设置编辑框", "保存漏电预警值按钮",
                        "30.0", "1", "1.0"});
        QTRY_COMPARE_WITH_TIMEOUT(w.control("一般漏电指示灯").fill(), 0x0000FFu, exchange_timeout_ms);
        QCOMPARE(w.control("严重漏电指示灯").fill(), 0xFFFFFFu);
        QTest::mouseClick(widget_named<QAbstractButton>(view, "读取固件版本值按钮"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(label_text(view, "固件版本数值显示标签"), QStringLiteral("10001"),
                                  exchange_timeout_ms);
        session.run->platform->apply_pending_changes();
        QCOMPARE(captions_cut_off(view), QStringList());
        save_screenshot(view, "insulation_monitor_window_" + QString::fromLatin1(version));
        QVERIFY(show_tab_page(widget_named<QTabWidget>(view, "选择夹1"), 1));
        QCOMPARE(captions_cut_off(view), QStringList());
    }
};

QTEST_MAIN(PowerAndInsulationWindowsTest)
#include "power_and_insulation_windows_test.moc"
