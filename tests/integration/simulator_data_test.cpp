// The real program on the real Qt platform against the BMS simulator over TCP (Direct network):
// the status poll's run-status frames on the monitoring tab (with a screenshot), BMS parameters
// read and saved through their buttons and edit boxes, and the cell table of the BIC chosen with
// the navigation buttons, each value checked on the widgets against what the simulator keeps or sent.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include "bms_simulator.h"
#include "running_program.h"

using bms::integration::click;
using bms::integration::Connected;
using bms::integration::exchange_timeout_ms;
using bms::integration::RunningProgram;
using bms::integration::show_tab_page;
using bms::integration::shown_text;
using bms::integration::Simulator;
using bms::integration::u;
using bms::integration::widget_named;

namespace {

// The simulator's defaults: 3 BICs, the rated group's limits, contactor closed, 12.6 V supply.
constexpr int simulator_bics = 3;

// The anchored pattern wraps the expression in a group tied to both ends, so the whole text has to
// match. In "2\d|3[01]" the anchors hold for both alternatives, and "315" fails.
bool matches(const QString& text, const char* pattern) {
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(pattern))).match(text).hasMatch();
}

// The number before a unit ("158.4V" -> 158.4); NaN when the text is not one.
double number_before_unit(const QString& text, const QString& unit) {
    // A label still at "*" gives NaN, and each comparison with NaN is false, so the callers' range
    // checks fail on it without a separate test.
    if (!text.endsWith(unit)) return qQNaN();
    bool ok = false;
    const double v = text.chopped(unit.size()).toDouble(&ok);
    return ok ? v : qQNaN();
}

// The fields of the last line the simulator sent with the CAN identifier: {word 1, word 2}.
QByteArrayList last_frame(const QByteArrayList& sent, const QByteArray& id) {
    // Searches from the newest line back, because a polled identifier recurs and the widgets are
    // compared with its latest values.
    for (auto line = sent.crbegin(); line != sent.crend(); ++line) {
        const QByteArrayList fields = line->split(',');
        // The size check comes first: it guards the indexing up to fields[5] against shorter
        // lines.
        if (fields.size() >= 6 && fields[2] == "7" && fields[3] == id) return {fields[4], fields[5]};
    }
    return {};
}

// Where a cell's (or sensor's) value sits in its frame: word and character offset.
QByteArray slot_of(const QByteArrayList& words, int index, int width) {
    // A word is 8 hex digits holding two 4-digit slots, so index runs from 0 to 3: index 3 is word
    // 1, offset 4. The words must not be empty; callers test for that first.
    const QByteArray& word = words[index / 2];
    return word.mid((index % 2) * 4, width);
}

// The cell table of the BIC as the simulator last sent it, against the labels; empty when equal.
QStringList cell_table_differences(RunningProgram& run, const Simulator& sim, int bic, int cells, int sensors) {
    // One snapshot of the sent lines serves the whole comparison. A frame that arrives between it
    // and the labels shows up as a difference, so callers repeat the call until the list is empty.
    const QByteArrayList sent = sim.sent();
    // Two upper-case hex digits, as the identifiers are compared byte for byte: BIC 1 gives "01",
    // BIC 10 would give "0A".
    const QByteArray nn = QByteArray::number(bic, 16).rightJustified(2, '0').toUpper();
    QStringList differences;
    auto expect = [&](const QString& name, const QString& wanted) {
        const QString shown = shown_text(run, name.toUtf8().constData());
        if (shown != wanted) differences << name + ": shows " + shown + ", sent " + wanted;
    };
    // The returned BIC number is compared as well, so a table still showing the previous BIC is
    // reported as different.
    expect(QString::fromUtf8("实时返回的BIC编号标签"), QString::number(bic));
    const QByteArrayList counts = last_frame(sent, "09A111" + nn);
    // A missing frame ends the comparison with just this message. The result is still non-empty,
    // so a retrying caller goes on waiting.
    if (counts.isEmpty()) return {"no cell frame 1 sent for BIC " + QString::number(bic)};
    // The low half of word 1 carries one balancing bit per cell, cell 1 in bit 0: "0005" means
    // cells 1 and 3 are ON.
    const uint balancing = counts[0].mid(4, 4).toUInt(nullptr, 16);
    for (int cell = 1; cell <= 16; ++cell) {
        // Four cells share a frame, in frames 2 to 5: cell 6 of BIC 1 is in "09A11301", slot 1.
        // All four frames are required even when fewer cells are installed.
        const QByteArrayList frame = last_frame(sent, "09A11" + QByteArray::number(2 + (cell - 1) / 4) + nn);
        if (frame.isEmpty()) return {"no voltage frame sent for cell " + QString::number(cell)};
        // The slot is in millivolts: "0CE4" is 3300, which the label shows as "3.300V".
        const int millivolts = static_cast<int>(slot_of(frame, (cell - 1) % 4, 4).toUInt(nullptr, 16));
        const bool shown = cell <= cells;
        expect(QString::fromUtf8("单体%1电压标签").arg(cell),
               shown ? QString::number(millivolts / 1000.0, 'f', 3) + "V" : QStringLiteral("*"));
        expect(QString::fromUtf8("单体%1平衡标签").arg(cell), !shown                          ? QStringLiteral("*")
                                                              : (balancing >> (cell - 1) & 1) ? QStringLiteral("ON")
                                                                                              : QStringLiteral("OFF"));
    }
    for (int sensor = 1; sensor <= 8; ++sensor) {
        // Sensors continue in frames 6 and 7, again four to a frame: sensor 7 is in frame 7, slot
        // 2.
        const QByteArrayList frame = last_frame(sent, "09A11" + QByteArray::number(6 + (sensor - 1) / 4) + nn);
        if (frame.isEmpty()) return {"no temperature frame sent for sensor " + QString::number(sensor)};
        // Only the first two digits of the slot are the temperature, a signed byte: "FB" is 251
        // unsigned and becomes -5.
        const auto degrees = static_cast<qint8>(slot_of(frame, (sensor - 1) % 4, 2).toUInt(nullptr, 16));
        expect(QString::fromUtf8("温度%1标签").arg(sensor),
               sensor <= sensors ? QString::number(degrees) : QStringLiteral("*"));
    }
    return differences;
}

}  // namespace

// Each test, and each data row, starts its own simulator session and program, so no test relies on
// what another left on screen. The temporary directory is shared by them all, since Qt Test runs
// every slot on one object.
class SimulatorDataTest : public QObject {
    Q_OBJECT

    QTemporaryDir work_;

private slots:
    void monitoring_tab_shows_live_values() {
        Connected session(work_.path());
        // A failed QVERIFY leaves the test at once, so session.run is dereferenced only after a
        // successful connect.
        QVERIFY(session.connect());
        RunningProgram& run = *session.run;
        QWidget* view = run.main_view();
        auto* tabs = widget_named<QTabWidget>(view, "总选择夹");
        QVERIFY(tabs);
        QCOMPARE(tabs->currentIndex(), 0);  // the monitoring tab

        // Every run-status frame has reached its widgets: no "*" is left.
        const char* live[] = {"总电压标签",
                              "电流标签",
                              "功率标签",
                              "电量标签",
                              "最高单体电压标签",
                              "最低单体电压标签",
                              "最高单体温度标签",
                              "最低单体温度标签",
                              "充电控制标签",
                              "放电控制标签",
                              "最高充电电压标签",
                              "最低放电电压标签",
                              "管理器主机温度标签",
                              "最高BIC温度显示标签",
                              "最低BIC温度显示标签",
                              "低压供电12V值显示标签",
                              "充放电预计时间标签",
                              "分压继电器指示灯"};
        // Waiting for all the labels here lets the checks below read each one once, without
        // retrying.
        for (const char* name : live)
            QTRY_VERIFY2_WITH_TIMEOUT(shown_text(run, name) != QStringLiteral("*"), name, exchange_timeout_ms);
        auto* soc_bar = widget_named<QProgressBar>(view, "电量进度条");
        QVERIFY(soc_bar);
        QTRY_VERIFY_WITH_TIMEOUT(soc_bar->value() > 0, exchange_timeout_ms);

        // The values are the simulator's pack: 48 cells near 3.3 V discharging at about 18 A,
        // the SOC from 75.0 % down, the bar at the SOC's whole percent.
        const double volts = number_before_unit(shown_text(run, "总电压标签"), "V");
        // The limits are 156 V and 160.8 V around 48 × 3.3 = 158.4 V.
        QVERIFY2(volts > 48 * 3.25 && volts < 48 * 3.35, qPrintable(shown_text(run, "总电压标签")));
        QVERIFY(matches(shown_text(run, "总电压标签"), "\\d+\\.\\dV"));
        const double amperes = number_before_unit(shown_text(run, "电流标签"), "A");
        // Discharging counts as negative, so the band lies around -18 A.
        QVERIFY2(amperes > -25 && amperes < -11, qPrintable(shown_text(run, "电流标签")));
        // Power takes the sign of the current: 158.4 V at -18 A is about -2.851 kW. Within the
        // voltage and current bands above it keeps one digit before the point.
        QVERIFY(matches(shown_text(run, "功率标签"), "-\\d\\.\\d{3}kW"));
        const QString soc = shown_text(run, "电量标签");
        const double percent = number_before_unit(soc, "%");
        QVERIFY2(percent > 50 && percent <= 75.0, qPrintable(soc));
        // The cast cuts the fraction off, so 74.9 % expects 74 on the bar. The range check above
        // has already ruled out NaN, which must not be cast to int.
        QCOMPARE(soc_bar->value(), static_cast<int>(percent));
        QVERIFY(matches(shown_text(run, "最高单体电压标签"), "3\\.\\d{3}V"));
        QVERIFY(matches(shown_text(run, "最低单体电压标签"), "3\\.\\d{3}V"));
        QVERIFY(number_before_unit(shown_text(run, "最低单体电压标签"), "V") <=
                number_before_unit(shown_text(run, "最高单体电压标签"), "V"));
        QVERIFY(matches(shown_text(run, "最高单体温度标签"), "2\\d|3[01]"));
        // The hours part is optional, for a remaining time given in minutes alone.
        QVERIFY(matches(shown_text(run, "充放电预计时间标签"), "预计放电可持续时间(\\d+小时)?\\d+分钟"));
        // Values the simulator keeps fixed: the rated group's limits, temperatures, supply, contactor.
        QCOMPARE(shown_text(run, "充电控制标签"), QStringLiteral("50.000A"));
        QCOMPARE(shown_text(run, "放电控制标签"), QStringLiteral("100.000A"));
        // Spread over the 48 cells, this limit is 3.6 V a cell and the lower one 2.8 V.
        QCOMPARE(shown_text(run, "最高充电电压标签"), QStringLiteral("Max:172.8V"));
        QCOMPARE(shown_text(run, "最低放电电压标签"), QStringLiteral("Min:134.4V"));
        QCOMPARE(shown_text(run, "管理器主机温度标签"), QStringLiteral("36"));
        QCOMPARE(shown_text(run, "最高BIC温度显示标签"), QStringLiteral("33"));
        QCOMPARE(shown_text(run, "最低BIC温度显示标签"), QStringLiteral("31"));
        QCOMPARE(shown_text(run, "低压供电12V值显示标签"), QStringLiteral("12.6V"));
        QCOMPARE(shown_text(run, "分压继电器指示灯"), QStringLiteral("ON"));
        QCOMPARE(shown_text(run, "监视界面的安装BIC数量显示标签"), QString::number(simulator_bics));

        // Control changes can still be waiting in the platform; they have to reach the widgets
        // before the picture is taken.
        run.platform->apply_pending_changes();
        const QImage shot = tabs->grab().toImage();
        // A grabbed image is measured in device pixels, so this equality expects a device pixel
        // ratio of 1.
        QCOMPARE(shot.size(), tabs->size());
        // The platform name keeps pictures from different Qt platforms apart. Saving does not
        // create the directory, so it must already exist.
        const QString path =
            QStringLiteral(BMS_SCREENSHOT_DIR "/monitoring_tab_%1.png").arg(QGuiApplication::platformName());
        QVERIFY2(shot.save(path, "PNG"), qPrintable(path));
    }

    // One row per parameter shape: a single value, an item of a group (signed), a float.
    void parameters_read_and_save_data() {
        QTest::addColumn<int>("page");  // of "参数标定选择夹"
        QTest::addColumn<QString>("read_button");
        QTest::addColumn<QString>("value_label");
        QTest::addColumn<QString>("edit_box");
        QTest::addColumn<QString>("save_button");
        // "kept" is the label text for the value the simulator starts with, "typed" the keys
        // entered, and "saved" the text after reading back. The last two differ when the label
        // reformats: "120.5" comes back as "120.500".
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("single value: max limit voltage")
            << 1 << u("读最高极限电压按钮") << u("最高极限电压显示标签") << u("最高极限电压设定编辑框")
            << u("保存最高极限电压按钮") << u("3750") << u("3800") << u("3800");
        QTest::newRow("temperature group item 01: extreme low temperature")
            << 2 << u("读极限低温保护按钮") << u("极限低温保护显示标签") << u("极限低温保护设定编辑框")
            << u("保存极限低温保护按钮") << u("-30") << u("-25") << u("-25");
        QTest::newRow("rated group item 00, a float: rated capacity")
            << 5 << u("读取额定容量按钮") << u("额定容量Ah显示标签") << u("修改额定容量编辑框") << u("保存额定容量按钮")
            << u("100.000") << u("120.5") << u("120.500");
    }

    void parameters_read_and_save() {
        QFETCH(int, page);
        QFETCH(QString, read_button);
        QFETCH(QString, value_label);
        QFETCH(QString, edit_box);
        QFETCH(QString, save_button);
        QFETCH(QString, kept);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        Connected session(work_.path());
        QVERIFY(session.connect());
        RunningProgram& run = *session.run;
        QWidget* view = run.main_view();
        // The outer tab goes first: the parameter tab bar can be clicked only once the page
        // holding it is on screen.
        QVERIFY(show_tab_page(widget_named<QTabWidget>(view, "总选择夹"), 2));
        QVERIFY(show_tab_page(widget_named<QTabWidget>(view, "参数标定选择夹"), page));
        const std::string label_name = value_label.toStdString();
        // The program's own control is kept beside its widget: the control shows at once what a
        // click did, while the widget is polled until the answer arrives.
        const ui::Control& label = run.p().main().control(label_name);
        auto* label_widget = widget_named<QLabel>(view, value_label);
        auto* read = widget_named<QAbstractButton>(view, read_button);
        auto* save = widget_named<QAbstractButton>(view, save_button);
        auto* edit = widget_named<QLineEdit>(view, edit_box);
        QVERIFY(label_widget && read && save && edit);
        QVERIFY(read->isVisible() && save->isVisible() && edit->isVisible() && label_widget->isVisible());

        // Read: "Wait" until the simulator's value comes back.
        QTest::mouseClick(read, Qt::LeftButton);
        // Checked without waiting, so the click handler itself must have set "Wait". It also
        // clears the old text, so the value awaited next can only come from a new answer.
        QCOMPARE(label.text(), std::string("Wait"));
        QTRY_COMPARE_WITH_TIMEOUT(label_widget->text(), kept, exchange_timeout_ms);

        // Save what the user types: acknowledged, and the next read gives it back.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        // The keystrokes must have reached the program's control before the save button is
        // clicked.
        QCOMPARE(run.p().main().control(edit_box.toStdString()).text(), typed.toStdString());
        QTest::mouseClick(save, Qt::LeftButton);
        // An unknown state name yields a placeholder text instead of a value, so it would fail
        // here too.
        QCOMPARE(run.state("error_flag"), std::string("0"));
        QCOMPARE(label.text(), std::string("Wait"));
        QTRY_COMPARE_WITH_TIMEOUT(label_widget->text(), QStringLiteral("Done"), exchange_timeout_ms);
        QTest::mouseClick(read, Qt::LeftButton);
        QCOMPARE(label.text(), std::string("Wait"));
        QTRY_COMPARE_WITH_TIMEOUT(label_widget->text(), saved, exchange_timeout_ms);
    }

    void cell_table_follows_bic_navigation() {
        constexpr int cells = 12, sensors = 6;  // fewer than the table's 16 and 8: the rest show "*"
        Connected session(work_.path(),
                          {"--cells", QString::number(cells), "--sensors", QString::number(sensors), "--log"});
        QVERIFY(session.connect());
        RunningProgram& run = *session.run;
        QWidget* cell_box = widget_named(run.main_view(), "读取单体信息选择框");
        QVERIFY(cell_box);
        // The box has to be enabled before it is clicked, as a disabled widget ignores the mouse.
        QTRY_VERIFY(cell_box->isEnabled());

        // Declared outside the macro because the condition is evaluated repeatedly; the failure
        // message then lists the differences of the latest try.
        QStringList differences;
        click(run, "读取单体信息选择框");
        QTRY_COMPARE(shown_text(run, "计划读取的BIC编号标签"), QStringLiteral("1"));
        QTRY_VERIFY2_WITH_TIMEOUT((differences = cell_table_differences(run, session.sim, 1, cells, sensors)).isEmpty(),
                                  qPrintable(differences.join("; ")), exchange_timeout_ms);

        // The same table now has to change over to BIC 2, including its returned number.
        click(run, "下一个BIC按钮");
        QTRY_COMPARE(shown_text(run, "计划读取的BIC编号标签"), QStringLiteral("2"));
        QTRY_VERIFY2_WITH_TIMEOUT((differences = cell_table_differences(run, session.sim, 2, cells, sensors)).isEmpty(),
                                  qPrintable(differences.join("; ")), exchange_timeout_ms);
        // The navigation must also have gone out as a request: the identifier ends in 02 for BIC
        // 2, and 05F5E100 is hex for 100000000, the default BMC number in Settings.
        QVERIFY(session.sim.received().contains("T,05F5E100,6,09A01002,FFFFFFFF,FFFFFFFF,\r\n"));

        run.platform->apply_pending_changes();
        const QString path =
            QStringLiteral(BMS_SCREENSHOT_DIR "/monitoring_tab_cells_%1.png").arg(QGuiApplication::platformName());
        QVERIFY2(widget_named(run.main_view(), "总选择夹")->grab().save(path, "PNG"), qPrintable(path));
    }
};

// Creates the application object before the test object, which widgets need. The include after it
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(SimulatorDataTest)
#include "simulator_data_test.moc"
