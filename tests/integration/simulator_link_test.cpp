// The real program on the real Qt platform against the BMS simulator: the communication button
// clicked on the real widget opens TCP on 127.0.0.1 (Remote and Direct network) or a socat
// pseudo-terminal as a COM port; hello, password, BIC count and status poll run end to end, down to
// the labels on screen. Also the peer's close, a reconnect, a refused connect, a refused BMC number's
// message box, and busy and missing serial ports.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include "bms_simulator.h"
#include "running_program.h"
#include "ui/qt/lamp_widget.h"

using bms::integration::click;
using bms::integration::exchange_timeout_ms;
using bms::integration::RunningProgram;
using bms::integration::Settings;
using bms::integration::shown_and_settled;
using bms::integration::shown_text;
using bms::integration::Simulator;
using bms::integration::widget_named;

namespace {

const QColor lamp_on(0, 255, 0);
const QColor lamp_off(0, 0, 0);

// A pseudo-terminal pair: one end linked as the program's <program dir>/comN, the other as <name>.
class PseudoTerminal {
public:
    PseudoTerminal(const QString& program_dir, int com, const QString& far)
        : link_(program_dir + "/com" + QString::number(com)), far_(far) {
        socat_.start(QStringLiteral("socat"),
                     {QStringLiteral("pty,raw,echo=0,link=") + link_, QStringLiteral("pty,raw,echo=0,link=") + far_});
        (void)QTest::qWaitFor([this] { return ready(); }, 5000);  // the tests check ready()
    }
    ~PseudoTerminal() {
        socat_.terminate();
        socat_.waitForFinished(3000);
    }
    bool ready() const { return QFile::exists(link_) && QFile::exists(far_); }

private:
    QString link_, far_;
    QProcess socat_;
};

bool socat_installed() {
    return !QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty();
}

QColor lamp(RunningProgram& run, const char* name) {
    auto* shape = widget_named<ui::LampWidget>(run.main_view(), name);
    return shape ? shape->fill() : QColor();
}

// Answers the next modal message box with OK and keeps what it said.
struct MessageBoxAnswerer {
    QString text, title;
    QTimer poll;
    MessageBoxAnswerer() {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            text = box->text();
            title = box->windowTitle();
            poll.stop();
            box->button(QMessageBox::Ok)->click();
        });
        poll.start(20);
    }
};

}  // namespace

class SimulatorLinkTest : public QObject {
    Q_OBJECT

    QTemporaryDir work_;

private slots:
    void tcp_remote_network_hello_password_and_poll() {
        Simulator sim(work_.path(), {"--tcp", "0", "--network", "remote", "--password", "123456"});
        const int port = sim.listening_port();
        QVERIFY(port > 0);
        Settings settings;
        settings.port = port;
        settings.network_mode = 0;  // Remote network
        RunningProgram run(settings.text());
        QVERIFY(shown_and_settled(run));

        click(run, "通信按钮");
        QCOMPARE(run.state("error_flag"), std::string("0"));
        QCOMPARE(run.p().main().control("通信按钮").text(), std::string("停止"));
        QTRY_COMPARE_WITH_TIMEOUT(run.state("remote_password_accepted"), std::string("1"), exchange_timeout_ms);
        QTRY_COMPARE_WITH_TIMEOUT(run.state("bic_count_known"), std::string("1"), exchange_timeout_ms);
        QCOMPARE(run.state("installed_bic_count"), std::string("3"));
        QCOMPARE(run.state("remote_hello_pending"), std::string("0"));
        // The status poll's run-status frames reach the screen.
        QTRY_VERIFY_WITH_TIMEOUT(shown_text(run, "总电压标签").endsWith(QLatin1Char('V')), exchange_timeout_ms);
        QCOMPARE(shown_text(run, "通信按钮"), QString::fromUtf8("停止"));
        QCOMPARE(lamp(run, "网络状态显示"), lamp_on);

        // What the far end got: the hello, the password groups and the polls, all with the "S" marker.
        QVERIFY(sim.count_received("T,05F5E100,S1,\r\n") >= 1);
        QVERIFY(sim.received().contains("T,05F5E100,SC,06313233,34353630,30303030,\r\n"));
        QVERIFY(sim.received().contains("T,05F5E100,S6,09A00100,FFFFFFFF,FFFFFFFF,\r\n"));
        QTRY_VERIFY_WITH_TIMEOUT(sim.received().contains("T,05F5E100,S5,\r\n"), exchange_timeout_ms);
        QVERIFY(!sim.received().contains("T,05F5E100,5,"));
    }

    void tcp_direct_network_reconnect_and_peer_close() {
        Simulator sim(work_.path(), {"--tcp", "0", "--network", "direct"});
        const int port = sim.listening_port();
        QVERIFY(port > 0);
        Settings settings;
        settings.port = port;
        settings.network_mode = 1;  // Direct network
        RunningProgram run(settings.text());
        QVERIFY(shown_and_settled(run));

        click(run, "通信按钮");
        QCOMPARE(run.p().main().control("通信按钮").text(), std::string("停止"));
        QTRY_COMPARE_WITH_TIMEOUT(run.state("bic_count_known"), std::string("1"), exchange_timeout_ms);
        QTRY_VERIFY_WITH_TIMEOUT(sim.received().contains("T,05F5E100,5,\r\n"), exchange_timeout_ms);
        QVERIFY(sim.received().contains("T,05F5E100,6,09A00100,FFFFFFFF,FFFFFFFF,\r\n"));
        QVERIFY(!sim.received().contains(",S"));  // no marker, and no hello, in Direct network
        QVERIFY(!sim.received().contains(",1,\r\n"));

        // The user stops and starts again: a fresh connection, the exchange from its beginning.
        click(run, "通信按钮");
        QTRY_COMPARE(shown_text(run, "通信按钮"), QString::fromUtf8("开始"));
        QCOMPARE(run.state("error_flag"), std::string("0"));
        QCOMPARE(lamp(run, "网络状态显示"), lamp_off);
        const int count_requests = sim.count_received("T,05F5E100,6,09A00100,FFFFFFFF,FFFFFFFF,\r\n");
        click(run, "通信按钮");
        QTRY_COMPARE(shown_text(run, "通信按钮"), QString::fromUtf8("停止"));
        QTRY_VERIFY_WITH_TIMEOUT(sim.count_received("T,05F5E100,6,09A00100,FFFFFFFF,FFFFFFFF,\r\n") > count_requests,
                                 exchange_timeout_ms);
        QTRY_COMPARE_WITH_TIMEOUT(run.state("bic_count_known"), std::string("1"), exchange_timeout_ms);

        // The far end goes away: the program sees the close and is ready to start again.
        sim.stop();
        QTRY_COMPARE_WITH_TIMEOUT(shown_text(run, "通信按钮"), QString::fromUtf8("开始"), exchange_timeout_ms);
        QCOMPARE(run.state("error_flag"), std::string("1"));
        QCOMPARE(lamp(run, "网络状态显示"), lamp_off);
        QVERIFY(widget_named(run.main_view(), "服务器地址编辑框")->isEnabled());

        // A new far end on the same port: the next start connects again.
        Simulator again(work_.path(), {"--tcp", QString::number(port), "--network", "direct"}, "again");
        QCOMPARE(again.listening_port(), port);
        click(run, "通信按钮");
        QTRY_COMPARE_WITH_TIMEOUT(run.state("bic_count_known"), std::string("1"), exchange_timeout_ms);
        QCOMPARE(lamp(run, "网络状态显示"), lamp_on);
    }

    void tcp_refused_connect_and_refused_bmc_number() {
        int port;
        {
            QTcpServer gone;
            QVERIFY(gone.listen(QHostAddress::LocalHost, 0));
            port = gone.serverPort();
        }
        Settings settings;
        settings.port = port;
        RunningProgram run(settings.text());
        QVERIFY(shown_and_settled(run));

        QElapsedTimer took;
        took.start();
        click(run, "通信按钮");
        QVERIFY(took.elapsed() < 3000);  // refused at once, not after the connect time-out
        QCOMPARE(run.state("error_flag"), std::string("1"));
        QCOMPARE(run.p().main().control("通信按钮").text(), std::string("开始"));
        QVERIFY(!run.p().tcp || !run.p().tcp->is_open());

        // A BMC number that is not a nine-digit installation number: a real modal message box.
        run.p().main().control("BMC编号编辑框").set_text("12345");
        run.p().state.error_flag = 0;
        MessageBoxAnswerer answer;
        click(run, "通信按钮");
        QCOMPARE(answer.text, QString::fromUtf8("请输入正确的BMC编号！"));
        QCOMPARE(answer.title, QString::fromUtf8("错误信息"));
        QCOMPARE(run.state("error_flag"), std::string("0"));
        QCOMPARE(run.p().main().control("通信按钮").text(), std::string("开始"));
    }

    void serial_link_through_a_pseudo_terminal() {
        if (!socat_installed()) QSKIP("socat is not installed");
        Settings settings;
        settings.link = "0";       // serial
        settings.serial_item = 3;  // COM3
        RunningProgram run(settings.text());
        const QString far = work_.path() + "/bms-tty";
        PseudoTerminal pty(run.dir.path(), 3, far);
        QVERIFY(pty.ready());
        Simulator sim(work_.path(), {"--serial", far, "--baud", "9600", "--ask-password"}, "serial");
        QTRY_VERIFY(sim.running());
        QVERIFY(shown_and_settled(run));

        click(run, "通信按钮");
        QCOMPARE(run.state("error_flag"), std::string("0"));
        QTRY_COMPARE(lamp(run, "串口状态显示"), lamp_on);
        QTRY_COMPARE_WITH_TIMEOUT(run.state("bic_count_known"), std::string("1"), exchange_timeout_ms);
        QTRY_COMPARE_WITH_TIMEOUT(run.state("remote_password_accepted"), std::string("1"), exchange_timeout_ms);
        QTRY_VERIFY_WITH_TIMEOUT(shown_text(run, "总电压标签").endsWith(QLatin1Char('V')), exchange_timeout_ms);
        QVERIFY(sim.received().contains("T,05F5E100,6,09A00100,FFFFFFFF,FFFFFFFF,\r\n"));
        QVERIFY(sim.received().contains("T,05F5E100,C,06313233,34353630,30303030,\r\n"));
        QTRY_VERIFY_WITH_TIMEOUT(sim.received().contains("T,05F5E100,5,\r\n"), exchange_timeout_ms);

        click(run, "通信按钮");
        QCOMPARE(run.p().main().control("通信按钮").text(), std::string("开始"));
        QVERIFY(!run.p().serial->is_open());
    }

    void busy_and_missing_serial_ports() {
        if (!socat_installed()) QSKIP("socat is not installed");
        Settings settings;
        settings.link = "0";
        settings.serial_item = 5;  // COM5: a link that leads nowhere
        RunningProgram run(settings.text());
        QFile::link(run.dir.filePath("no-such-device"), run.dir.filePath("com5"));
        PseudoTerminal pty(run.dir.path(), 3, work_.path() + "/busy-tty");
        QVERIFY(pty.ready());
        QVERIFY(shown_and_settled(run));

        click(run, "通信按钮");
        QCOMPARE(run.state("error_flag"), std::string("1"));
        QCOMPARE(run.p().main().control("通信按钮").text(), std::string("开始"));

        // COM3 exists but something else holds it.
        auto holder = run.platform->make_serial_port();
        QVERIFY(holder->open("COM3", ui::SerialSettings{}));
        run.p().main().control("串口号选择框").set_index(3);
        run.p().state.error_flag = 0;
        click(run, "通信按钮");
        QCOMPARE(run.state("error_flag"), std::string("1"));
        QCOMPARE(run.p().main().control("通信按钮").text(), std::string("开始"));

        // Once it is free, it opens.
        holder->close();
        click(run, "通信按钮");
        QCOMPARE(run.p().main().control("通信按钮").text(), std::string("停止"));
        QTRY_COMPARE(lamp(run, "串口状态显示"), lamp_on);
    }
};

QTEST_MAIN(SimulatorLinkTest)
#include "simulator_link_test.moc"
