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
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// The arguments of a simulator listening on a free TCP port in Direct network, and any more.
inline QStringList direct_tcp(const QStringList& more = {}) {
    return QStringList{"--tcp", "0", "--network", "direct"} + more;
}

// The program started against the simulator, the settings' port the one it listens on, its main
// window shown; nullptr when the simulator does not listen or the window does not show.
inline std::unique_ptr<RunningProgram> start_against(
    Simulator& sim, Settings settings = {}, const char* version = "20250101",
    const std::vector<std::pair<std::string, std::string>>& files = {}) {
    settings.port = sim.listening_port();
    if (settings.port <= 0) return nullptr;
    auto run = std::make_unique<RunningProgram>(settings.text(), version, files);
    if (!shown_and_settled(*run)) return nullptr;
    return run;
}

// The program connected to a simulator of its own in Direct network.
struct Connected {
    Simulator sim;
    std::unique_ptr<RunningProgram> run;
    explicit Connected(const QString& dir, const QStringList& more_arguments = {})
        : sim(dir, direct_tcp(more_arguments)) {}
    // The program started and shown, the link not yet opened.
    bool start(const Settings& settings = {}, const char* version = "20250101",
               const std::vector<std::pair<std::string, std::string>>& files = {}) {
        run = start_against(sim, settings, version, files);
        return run != nullptr;
    }
    // Started, then the link opened and the first polls answered.
    bool connect(const Settings& settings = {}, const char* version = "20250101",
                 const std::vector<std::pair<std::string, std::string>>& files = {});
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

// The user opens the link with "通信按钮" and the first polls are answered: the BIC count is known.
inline bool open_link(RunningProgram& run) {
    click(run, "通信按钮");
    return QTest::qWaitFor([&run] { return run.state("bic_count_known") == "1"; }, exchange_timeout_ms);
}

inline bool Connected::connect(const Settings& settings, const char* version,
                               const std::vector<std::pair<std::string, std::string>>& files) {
    return start(settings, version, files) && open_link(*run);
}

// A click on a main-window button that writes "Wait" on the label at once, then the answer there.
inline void expect_answer(RunningProgram& run, const char* button, const char* label, const QString& answer) {
    click(run, button);
    QCOMPARE(run.p().main().control(label).text(), std::string("Wait"));
    QTRY_COMPARE_WITH_TIMEOUT(shown_text(run, label), answer, exchange_timeout_ms);
}

// A click on a button or check box of a window, found by its control name.
inline void press(QWidget* view, const char* name) {
    auto* button = widget_named<QAbstractButton>(view, name);
    QVERIFY2(button && button->isVisible() && button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// What a label of a window shows.
inline QString label_text(QWidget* view, const char* name) {
    auto* label = widget_named<QLabel>(view, name);
    return label ? label->text() : QStringLiteral("(no label)");
}

// The user replaces the text of an edit box of a window.
inline void type_into(QWidget* view, const char* name, const QString& text) {
    auto* edit = widget_named<QLineEdit>(view, name);
    QVERIFY2(edit && edit->isVisible() && edit->isEnabled(), name);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// One register of a window: its value label, Read and Save buttons and edit box, what the
// simulator keeps, what the user types and what reads back after the save.
struct RegisterRow {
    QString label, read, edit, save;
    QString kept, typed, saved;
};

// Reads the register, saves what the user types ("Done", with error_flag left at "0") and reads
// the saved value back. With the label's control given, it must show "Wait" right after the first
// Read.
inline void read_save_read(RunningProgram& run, QWidget* view, const RegisterRow& row,
                           const ui::Control* waiting = nullptr) {
    auto* label = widget_named<QLabel>(view, row.label);
    auto* read = widget_named<QAbstractButton>(view, row.read);
    auto* edit = widget_named<QLineEdit>(view, row.edit);
    auto* save = widget_named<QAbstractButton>(view, row.save);
    QVERIFY(label && read && edit && save);
    QTest::mouseClick(read, Qt::LeftButton);
    if (waiting) QCOMPARE(waiting->text(), std::string("Wait"));
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), row.kept, exchange_timeout_ms);
    edit->selectAll();
    QTest::keyClicks(edit, row.typed);
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(run.state("error_flag"), std::string("0"));
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), QStringLiteral("Done"), exchange_timeout_ms);
    QTest::mouseClick(read, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), row.saved, exchange_timeout_ms);
}

}  // namespace bms::integration
