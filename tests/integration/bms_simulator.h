#pragma once
// The BMS simulator (tools/bms_simulator) as a child process of an integration test, and the
// clicks and reads a test makes on the real program's widgets while it talks to it.
#include <QAbstractButton>
#include <QByteArrayList>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include "running_program.h"

namespace bms::integration {

// Long enough for the first polls (300 ms, then 1000 ms) and the replies on a loaded machine.
constexpr int exchange_timeout_ms = 10000;

// The simulator as a child process; what it received is in its record file. With "--log" among
// the arguments its activity log goes to a file, and sent() gives the lines it wrote to the link.
class Simulator {
public:
    Simulator(const QString& dir, QStringList arguments, const QString& name = QStringLiteral("sim"))
        : record_(dir + "/" + name + "-received.txt"),
          port_file_(dir + "/" + name + "-port"),
          log_(dir + "/" + name + "-log.txt") {
        // Files of an earlier run under the same name would be taken for this one's.
        QFile::remove(record_);
        QFile::remove(port_file_);
        QFile::remove(log_);
        arguments << QStringLiteral("--record") << record_;
        if (arguments.contains(QStringLiteral("--tcp"))) arguments << QStringLiteral("--port-file") << port_file_;
        if (arguments.contains(QStringLiteral("--log")))
            process_.setStandardErrorFile(log_);
        else
            process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(BMS_SIMULATOR_PATH), arguments);
    }
    ~Simulator() { stop(); }
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // The TCP port it listens on, once it does; 0 if it never did.
    int listening_port() {
        if (!QTest::qWaitFor([this] { return QFile::exists(port_file_); }, 5000)) return 0;
        QFile file(port_file_);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
    }
    bool running() const { return process_.state() == QProcess::Running; }
    QByteArray received() const {
        QFile file(record_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    int count_received(const QByteArray& line) const { return static_cast<int>(received().count(line)); }
    // The lines sent so far, oldest first, without their line ends (needs "--log").
    QByteArrayList sent() const {
        QFile file(log_);
        QByteArrayList lines;
        if (!file.open(QIODevice::ReadOnly)) return lines;
        const QByteArray mark("bms-simulator: > ");
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith(mark)) lines << line.mid(mark.size());
        return lines;
    }
    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(3000)) process_.kill();
        process_.waitForFinished(1000);
    }

private:
    QString record_, port_file_, log_;
    QProcess process_;
};

// A click on a button or check box of the main window, found by its control name.
inline void click(RunningProgram& run, const char* name) {
    auto* button = widget_named<QAbstractButton>(run.main_view(), name);
    QVERIFY2(button, name);
    QVERIFY2(button->isVisible() && button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// What a label or button of the main window shows.
inline QString shown_text(RunningProgram& run, const char* name) {
    auto* label = widget_named<QLabel>(run.main_view(), name);
    if (label) return label->text();
    auto* button = widget_named<QAbstractButton>(run.main_view(), name);
    return button ? button->text() : QStringLiteral("(no widget)");
}

// The user replaces the text of an edit box of the main window.
inline void type_text(RunningProgram& run, const char* name, const QString& text) {
    auto* edit = widget_named<QLineEdit>(run.main_view(), name);
    QVERIFY2(edit && edit->isVisible() && edit->isEnabled(), name);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QCOMPARE(QString::fromStdString(run.p().main().control(name).text()), text);
}

// The user picks an item of a combo box of the main window with the arrow keys.
inline void pick_item(RunningProgram& run, const char* name, int index) {
    auto* combo = widget_named<QComboBox>(run.main_view(), name);
    QVERIFY2(combo && combo->isVisible(), name);
    combo->setFocus();
    while (combo->currentIndex() < index) QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index) QTest::keyClick(combo, Qt::Key_Up);
    QCOMPARE(run.p().main().control(name).index(), index);
}

}  // namespace bms::integration
