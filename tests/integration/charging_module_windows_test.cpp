// The MPPT, charger-module and parallel-unit windows on the real Qt platform against the BMS
// simulator over TCP: each opened by its button on the main window's "Other" page, one register
// read and saved through its widgets (the simulator keeps it), every caption drawn whole inside its
// control, and a screenshot of the window in each language.
#include <QLabel>
#include <QTest>

#include "bms_simulator.h"
#include "module_windows.h"
#include "running_program.h"

using bms::integration::check_captions_and_save_screenshot;
using bms::integration::Connected;
using bms::integration::exchange_timeout_ms;
using bms::integration::open_by_button;
using bms::integration::read_save_read;
using bms::integration::RunningProgram;
using bms::integration::Settings;
using bms::integration::u;
using bms::integration::widget_named;

namespace {

constexpr int other_page = 4;  // of "总选择夹"

}  // namespace

class ChargingModuleWindowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir work_;

private slots:
    void read_and_save_one_register_data() {
        QTest::addColumn<QString>("language");  // settings field: "1" Chinese, "0" English
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("open_button");
        QTest::addColumn<QString>("read_button");
        QTest::addColumn<QString>("value_label");
        QTest::addColumn<QString>("edit_box");
        QTest::addColumn<QString>("save_button");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("message_lamp");  // lit by the module's status frames; empty: none
        for (const char* language : {"1", "0"}) {
            const QString name = QString::fromLatin1(*language == '1' ? "chinese" : "english");
            QTest::newRow(qPrintable("MPPT installed count, " + name))
                << language << u("MpptSettingsWindow") << u("打开MPPT设置窗口按钮") << u("读取MPPT安装数量按钮")
                << u("MPPT安装数量数值显示标签") << u("MPPT安装数量设置编辑框") << u("保存MPPT安装数量按钮") << u("1")
                << u("2") << u("2") << u("MPPT报文指示灯");
            QTest::newRow(qPrintable("charger module maximum voltage, " + name))
                << language << u("ChargerModuleWindow") << u("打开充电模块设置窗口按钮")
                << u("读取模块支持最高电压按钮") << u("模块支持最高电压显示标签") << u("模块支持最高电压设置编辑框")
                << u("保存模块支持最高电压按钮") << u("750.0") << u("800.5") << u("800.5") << u("充电模块报文指示灯");
            QTest::newRow(qPrintable("parallel address, " + name))
                << language << u("ParallelUnitWindow") << u("储能单元并机设置按钮") << u("读取并机地址按钮")
                << u("并机地址值显示标签") << u("并机地址设置编辑框") << u("保存并机地址按钮") << u("1") << u("42")
                << u("42") << QString();
        }
    }

    void read_and_save_one_register() {
        QFETCH(QString, language);
        QFETCH(QString, window);
        QFETCH(QString, open_button);
        QFETCH(QString, read_button);
        QFETCH(QString, value_label);
        QFETCH(QString, edit_box);
        QFETCH(QString, save_button);
        QFETCH(QString, kept);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QFETCH(QString, message_lamp);

        Connected c(work_.path());
        QVERIFY(c.connect(Settings::in_language(language)));
        RunningProgram& run = *c.run;

        QWidget* view =
            open_by_button(run, "总选择夹", other_page, open_button.toUtf8().constData(), window.toUtf8().constData());
        QVERIFY2(view, qPrintable(window));
        ui::Window* model = run.p().window(window.toStdString());
        QCOMPARE(view->windowTitle(), QString::fromStdString(model->title()));

        auto* label = widget_named<QLabel>(view, value_label);
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("*"));

        // Read what the simulator keeps, then save what the user types and read it back.
        read_save_read(run, view, {value_label, read_button, edit_box, save_button, kept, typed, saved},
                       &model->control(value_label.toStdString()));

        // The charging modules report once a second: their message lamp lights.
        if (!message_lamp.isEmpty()) {
            const ui::Control& lamp = model->control(message_lamp.toStdString());
            QTRY_COMPARE_WITH_TIMEOUT(lamp.bg(), ui::Colour{0x00FF00}, exchange_timeout_ms);
        }

        check_captions_and_save_screenshot(
            run, view, window + "_" + (language == "1" ? QStringLiteral("chinese") : QStringLiteral("english")));
    }
};

QTEST_MAIN(ChargingModuleWindowsTest)
#include "charging_module_windows_test.moc"
