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
#include "running_program.h"
#include "ui/qt/lamp_widget.h"

using bms::integration::click;
using bms::integration::exchange_timeout_ms;
using bms::integration::RunningProgram;
using bms::integration::Settings;
using bms::integration::show_tab_page;
using bms::integration::shown_and_settled;
using bms::integration::Simulator;
using bms::integration::widget_named;

namespace {

// The program of a release connected to the simulator in Direct network.
struct Session {
    Simulator sim;
    std::unique_ptr<RunningProgram> run;
    explicit Session(const QString& dir) : sim(dir, QStringList{"--tcp", "0", "--network", "direct"}) {}
    bool connect(const char* version) {
        const int port = sim.listening_port();
        if (port <= 0) return false;
        Settings settings;
        settings.port = port;
        settings.network_mode = 1;
        settings.language = "0";
        run = std::make_unique<RunningProgram>(settings.text(), version);
        if (!shown_and_settled(*run)) return false;
        click(*run, "通信按钮");
        return QTest::qWaitFor([this] { return run->state("bic_count_known") == "1"; }, exchange_timeout_ms);
    }
    // Opens a module window with its MainWindow button (on the given page of the given tab set).
    QWidget* open(const char* tabs, int page, const char* button, const char* window) {
        QWidget* main = run->main_view();
        if (!show_tab_page(widget_named<QTabWidget>(main, tabs), page)) {
            qWarning("tab page %d of %s not shown", page, tabs);
            return nullptr;
        }
        click(*run, button);
        ui::Window* w = run->p().window(window);
        if (!w) {
            qWarning("%s did not open", window);
            return nullptr;
        }
        QWidget* view = run->platform->view_of(*w);
        if (!view || !QTest::qWaitFor([view] { return view->isVisible(); }, 2000)) {
            qWarning("%s is not on screen", window);
            return nullptr;
        }
        run->platform->apply_pending_changes();
        return view;
    }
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

// Reads a register with its Read button, saves what the user types with its Save button ("Done"),
// and reads the saved value back.
void read_save_read(QWidget* view, const char* label, const char* read, const char* edit, const char* save,
                    const QString& kept, const QString& typed, const QString& saved) {
    auto* label_widget = widget_named<QLabel>(view, label);
    auto* read_button = widget_named<QAbstractButton>(view, read);
    auto* edit_box = widget_named<QLineEdit>(view, edit);
    auto* save_button = widget_named<QAbstractButton>(view, save);
    QVERIFY(label_widget && read_button && edit_box && save_button);
    QTest::mouseClick(read_button, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(label_widget->text(), kept, exchange_timeout_ms);
    edit_box->selectAll();
    QTest::keyClicks(edit_box, typed);
    QTest::mouseClick(save_button, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(label_widget->text(), QStringLiteral("Done"), exchange_timeout_ms);
    QTest::mouseClick(read_button, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(label_widget->text(), saved, exchange_timeout_ms);
}

QString label_text(QWidget* view, const char* name) {
    auto* label = widget_named<QLabel>(view, name);
    return label ? label->text() : QStringLiteral("(no label)");
}

}  // namespace

class PowerAndInsulationWindowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir work_;

private slots:
    void pcs_window_against_the_simulator() {
        Session session(work_.path());
        QVERIFY(session.connect("20250101"));
        QWidget* view = session.open("总选择夹", 4, "打开PCS设置窗口按钮", "PcsSettingsWindow");
        QVERIFY(view);
        read_save_read(view, "PCS安装数量数值显示标签", "读取PCS安装数量按钮", "PCS安装数量设置编辑框",
                       "保存PCS安装数量按钮", "1", "3", "3");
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
        QWidget* view = session.open("总选择夹", 4, "打开EMS设置窗口按钮", "EmsSettingsWindow");
        QVERIFY(view);
        read_save_read(view, "调节全局最大放电功率数值显示标签", "读取全局调节最大放电功率按钮",
                       "调节全局最大放电功率设置编辑框", "保存全局调节最大放电功率按钮", "100000.0", "25000",
                       "25000.0");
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
        QWidget* view = session.open("参数标定选择夹", 7, "漏电检测模块详情按钮", "InsulationMonitorWindow");
        QVERIFY(view);
        // "Start Read": both labels wait for the next live report.
        QTest::mouseClick(widget_named<QAbstractButton>(view, "读取按钮"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(label_text(view, "传感器类型值显示标签"), QString::fromUtf8("剩余电流型00"),
                                  exchange_timeout_ms);
        QVERIFY(label_text(view, "测量值显示标签").endsWith("mA"));
        const ui::Window& w = *session.run->p().window("InsulationMonitorWindow");
        QCOMPARE(w.control("一般漏电指示灯").fill(), 0xFFFFFFu);
        // A warning value below the measured current makes the module report a general leakage.
        read_save_read(view, "漏电预警值数值标签", "读取漏电预警值按钮", "漏电预警值设置编辑框", "保存漏电预警值按钮",
                       "30.0", "1", "1.0");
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
