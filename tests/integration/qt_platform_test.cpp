// The Qt platform's machine side, on real sockets and a real pseudo-terminal: timers and the wait
// that keeps dispatching, the TCP client against a local server, and serial ports by COM name
// through links in the program directory (made with socat).
#include "ui/qt/qt_platform.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ui/qt/qt_serial_port.h"
#include "ui/qt/qt_tcp_client.h"
#include "ui/timer.h"
#include "ui/window.h"

namespace {

// A far end on 127.0.0.1 that keeps its one accepted connection.
struct LocalServer {
    QTcpServer server;
    // Owned by server, which deletes the sockets it hands out. A second accept() puts the newer
    // connection here, so tests that connect twice talk to the latest one.
    QTcpSocket* peer = nullptr;

    // Port 0 lets the system pick a free port, which port() then reports, so a test needs no fixed
    // number.
    LocalServer() { server.listen(QHostAddress::LocalHost, 0); }
    int port() const { return server.serverPort(); }
    bool accept() {
        // The wait runs the event loop, so the client under test, living in the same thread, makes
        // progress meanwhile.
        if (!QTest::qWaitFor([this] { return server.hasPendingConnections(); }, 3000)) return false;
        peer = server.nextPendingConnection();
        return peer != nullptr;
    }
    // Returns once size bytes have come or after 3 seconds, whichever is first. A short result is
    // not flagged here; it shows in the caller's comparison. More than size bytes may come back
    // too, since readAll takes whatever is there, so surplus bytes fail that comparison as well.
    QByteArray read_until(int size) {
        QByteArray got;
        (void)QTest::qWaitFor(
            [&] {
                got += peer->readAll();
                return got.size() >= size;
            },
            3000);
        return got;
    }
};

// A port on 127.0.0.1 that was just in use and now refuses connects; 0 when none could be had.
int closed_local_port() {
    QTcpServer gone;
    // The port is read before gone is destroyed; its destructor then stops the listening, which
    // leaves a number that nobody serves.
    return gone.listen(QHostAddress::LocalHost, 0) ? gone.serverPort() : 0;
}

// A listener on 127.0.0.1 that never answers a connect: its accept queue (backlog 0) is filled by
// one connection of its own, so the kernel drops every further handshake and the connect hangs.
class SilentListener {
public:
    SilentListener() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // getsockname writes the port the kernel chose back into address, because bind was given
        // port 0. The connect below uses that same address. A failure in this chain returns with
        // port_ still 0.
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener_, 0) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
        filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The kernel completes this handshake without an accept() call, so the connection sits in
        // the queue. filler_ has to stay open as long as the listener, or the place would not stay
        // taken.
        if (filler_ < 0 || ::connect(filler_, reinterpret_cast<sockaddr*>(&address), size) != 0) port_ = 0;
    }
    // Both descriptors start at -1, so after a constructor that gave up early only what was really
    // opened is closed.
    ~SilentListener() {
        if (filler_ >= 0) ::close(filler_);
        if (listener_ >= 0) ::close(listener_);
    }
    int port() const { return port_; }  // 0 when it could not be set up

private:
    int listener_ = -1;
    int filler_ = -1;
    int port_ = 0;
};

// What a client's events said, in order.
struct ClientEvents {
    std::vector<std::string> events;
    std::string data;
    // The handlers keep a pointer to this object, so it must not be moved or copied in place of
    // the original while the client can still fire.
    void attach(ui::TcpClient& client) {
        client.on_data = [this](const std::string& bytes) {
            // TCP may split or join writes, so the number of "data" events is not fixed. Tests of
            // content compare data, where the pieces are joined; events serves for order and for
            // counting closes.
            data += bytes;
            events.push_back("data " + bytes);
        };
        client.on_closed = [this] { events.push_back("closed"); };
    }
};

// A pseudo-terminal pair: the program's end linked as <program dir>/comN, the test's as <dir>/far.
class PseudoTerminal {
public:
    PseudoTerminal(const QString& dir, int com) : far_(dir + "/far") {
        link_ = dir + "/com" + QString::number(com);
        // raw and echo=0 make the pair pass bytes through unchanged: no line editing, no
        // translation of \r\n, and nothing sent comes back to its sender.
        socat_.start(QStringLiteral("socat"),
                     {QStringLiteral("pty,raw,echo=0,link=") + link_, QStringLiteral("pty,raw,echo=0,link=") + far_});
        (void)QTest::qWaitFor([this] { return ready(); }, 5000);  // the test checks ready()
    }
    ~PseudoTerminal() {
        socat_.terminate();
        // The directory is shared by the tests and the far link has the same name in each, so this
        // socat should be gone before the next pair is started.
        socat_.waitForFinished(3000);
    }
    // QFile::exists follows a symbolic link, so true means that both links are there and lead to
    // existing devices.
    bool ready() const { return QFile::exists(link_) && QFile::exists(far_); }
    const QString& far() const { return far_; }
    const QString& link() const { return link_; }

private:
    QString far_, link_;
    QProcess socat_;
};

// A window of two tab sets: "outer" shows page 0; "far" is on its page 1, "inner" on its page 2
// holds "deep" on its page 1. Both are changed before their pages ever came up.
struct PagedWindow {
    explicit PagedWindow(ui::Platform& platform) : w(platform, "PagedWindow") {
        // The frame takes 16 off the width and 39 off the height, so 416 by 339 leaves a client
        // area of 400 by 300, exactly what "outer" fills.
        w.set_width(416);
        w.set_height(339);
        ui::Control& outer = w.add_control("outer", ui::ControlKind::tabs);
        outer.set_geometry(0, 0, 400, 300);
        for (int page = 0; page < 3; ++page) outer.set_page_text(page, "P" + std::to_string(page));
        ui::Control& far = w.add_control("far", ui::ControlKind::label);
        far.parent = "outer";
        far.page = 1;
        far.set_geometry(10, 10, 100, 20);
        // Groups listed after what they hold, on the page shown at first and on one made later.
        for (const char* n : {"0", "1"}) {
            ui::Control& held = w.add_control(std::string("held") + n, ui::ControlKind::label);
            // The parent is given by name, and the control of that name is added only a few lines
            // further down. This order is the point of the case: building widgets strictly in list
            // order would find no box to put the label in.
            held.parent = std::string("box") + n;
            held.set_geometry(8, 20, 80, 20);
            held.set_text("held");
            ui::Control& box = w.add_control(std::string("box") + n, ui::ControlKind::group);
            box.parent = "outer";
            // The name's digit is also the page: "0" goes on page 0, "1" on page 1.
            box.page = n[0] - '0';
            box.set_geometry(10, 40, 200, 60);
            box.set_text(std::string("Box ") + n);
        }
        ui::Control& inner = w.add_control("inner", ui::ControlKind::tabs);
        inner.parent = "outer";
        inner.page = 2;
        inner.set_geometry(10, 10, 300, 200);
        inner.set_page_text(0, "I0");
        inner.set_page_text(1, "I1");
        ui::Control& deep = w.add_control("deep", ui::ControlKind::check);
        deep.parent = "inner";
        deep.page = 1;
        deep.set_geometry(10, 10, 100, 20);
    }
    // Changes the model only. Called while the pages of "far" and "deep" have no widgets, it
    // checks that text, colour and state are picked up when the widgets are made, not lost because
    // there was nothing to update.
    void change_hidden_controls() {
        ui::Control& far = *w.find("far");
        far.set_text("changed");
        far.set_enabled(false);
        // Colours are BBGGRR, so 0x0000FF is red, checked later as QColor(255, 0, 0).
        far.set_fg(0x0000FF);
        ui::Control& deep = *w.find("deep");
        deep.set_text("deep one");
        deep.set_checked(true);
        deep.set_visible(false);
    }
    ui::Window w;
};

}  // namespace

// Qt Test calls init() before and cleanup() after each test function, and for each data row, so
// every run has a new platform with no timers or windows left from another. The directory lasts
// for the whole class and outlives the platform, being declared first. Links made in it can
// therefore be seen by later tests, which is why these use different COM numbers: 3, 4 and 7.
class QtPlatformTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<ui::QtPlatform> platform_;

private slots:
    void init() { platform_ = std::make_unique<ui::QtPlatform>(dir_.path().toStdString()); }
    void cleanup() { platform_.reset(); }

    void controls_without_a_place_flow_in_rows() {
        ui::Window w(*platform_, "FlowWindow");
        w.set_width(216);  // a 200 by 200 client area
        w.set_height(239);
        // No geometry is set on these six, which is what makes the platform place them itself;
        // "placed" below has one and must keep it.
        for (int i = 0; i < 6; ++i) w.add_control("b" + std::to_string(i), ui::ControlKind::button).set_text("Button");
        ui::Control& placed = w.add_control("placed", ui::ControlKind::label);
        placed.set_geometry(150, 170, 40, 20);
        platform_->window_opened(w);
        platform_->apply_pending_changes();
        QWidget* view = platform_->view_of(w);
        QVERIFY(view);
        QVector<QRect> places;
        for (int i = 0; i < 6; ++i) {
            auto* button = view->findChild<QWidget*>(QString::fromStdString("b" + std::to_string(i)));
            QVERIFY(button);
            const QRect r = button->geometry();
            // Inside the client area and clear of the buttons before it: each rectangle is
            // compared with the ones already collected.
            QVERIFY2(view->rect().contains(r), qPrintable(QString::number(i)));
            for (const QRect& other : places) QVERIFY(!other.intersects(r));
            places.append(r);
        }
        QVERIFY(places.back().top() > places.front().top());  // a second row
        QVERIFY(places[1].left() > places[0].left());         // left to right within a row
        QCOMPARE(view->findChild<QWidget*>(QStringLiteral("placed"))->geometry(), QRect(150, 170, 40, 20));
        // Told while w still exists, since w goes out of scope before cleanup() destroys the
        // platform.
        platform_->window_closing(w);
    }

    void widgets_of_a_tab_page_are_made_when_it_first_comes_up() {
        PagedWindow paged(*platform_);
        ui::Window& w = paged.w;
        platform_->window_opened(w);
        platform_->apply_pending_changes();
        QWidget* view = platform_->view_of(w);
        QVERIFY(view && view->findChild<QWidget*>(QStringLiteral("outer")));
        QTRY_VERIFY(view->isVisible());
        QTest::qWait(50);  // a paint and idle events make nothing of pages not shown
        QVERIFY(!view->findChild<QWidget*>(QStringLiteral("far")));
        QVERIFY(!view->findChild<QWidget*>(QStringLiteral("inner")));
        // The changes wait in the model. Applying them must not create the widget either, as the
        // check after it shows.
        paged.change_hidden_controls();
        platform_->apply_pending_changes();
        QVERIFY(!view->findChild<QWidget*>(QStringLiteral("far")));

        w.find("outer")->set_index(1);  // the program turns to the page
        platform_->apply_pending_changes();
        auto* far = view->findChild<QLabel*>(QStringLiteral("far"));
        QVERIFY(far);
        QCOMPARE(far->text(), QStringLiteral("changed"));
        QVERIFY(!far->isEnabled());
        // The label is disabled, so asking for a colour without a group would give the disabled
        // one. Naming the Active group reads the colour the program set.
        QCOMPARE(far->palette().color(QPalette::Active, QPalette::WindowText), QColor(255, 0, 0));
        QVERIFY(far->isVisible());
        QVERIFY(!view->findChild<QWidget*>(QStringLiteral("inner")));

        // The user's click on a tab: its page is made before the program hears of the change.
        auto* outer = view->findChild<QTabWidget*>(QStringLiteral("outer"));
        QTabBar* bar = outer->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
        // Read straight after the click, with no apply_pending_changes between: a user's change
        // reaches the model at once, while the program's writes wait for the next apply.
        QCOMPARE(w.find("outer")->index(), 2);
        auto* inner = view->findChild<QTabWidget*>(QStringLiteral("inner"));
        QVERIFY(inner && inner->isVisible());
        QVERIFY(!view->findChild<QWidget*>(QStringLiteral("deep")));  // on the inner set's page not shown
        // The same rule one level down: "outer" has shown page 2, but "deep" is made only when
        // "inner" turns to its page 1.
        w.find("inner")->set_index(1);
        platform_->apply_pending_changes();
        auto* deep = view->findChild<QCheckBox*>(QStringLiteral("deep"));
        QVERIFY(deep);
        QCOMPARE(deep->text(), QStringLiteral("deep one"));
        QVERIFY(deep->isChecked());
        // Its page is up and the widget exists, yet it stays hidden because the program hid it
        // before it was made.
        QVERIFY(!deep->isVisible());
        platform_->window_closing(w);
    }

    void a_container_listed_after_what_it_holds_is_set_up_like_the_others() {
        PagedWindow paged(*platform_);
        platform_->window_opened(paged.w);
        platform_->apply_pending_changes();
        QWidget* view = platform_->view_of(paged.w);
        QTRY_VERIFY(view && view->isVisible());
        auto* outer = view->findChild<QTabWidget*>(QStringLiteral("outer"));
        QVERIFY(outer);
        // Page 0 is made with the window and page 1 on the click below, so the order of container
        // and content is tried on both ways of making widgets.
        for (int page : {0, 1}) {
            if (page > 0) {
                QTest::mouseClick(outer->tabBar(), Qt::LeftButton, {}, outer->tabBar()->tabRect(page).center());
                QCOMPARE(outer->currentIndex(), page);
            }
            auto* box = view->findChild<QGroupBox*>(QStringLiteral("box%1").arg(page));
            auto* held = view->findChild<QLabel*>(QStringLiteral("held%1").arg(page));
            QVERIFY(box && held);
            // With the box as parent, the label's geometry is relative to the box, so the 8, 20
            // compared below is a place inside it and not on the page.
            QCOMPARE(held->parentWidget(), box);
            QVERIFY2(box->isVisible() && held->isVisible(), qPrintable(QString::number(page)));
            QCOMPARE(box->geometry(), QRect(10, 40, 200, 60));
            QCOMPARE(box->title(), QStringLiteral("Box %1").arg(page));
            QCOMPARE(held->geometry(), QRect(8, 20, 80, 20));
        }
        platform_->window_closing(paged.w);
    }

    void timers_tick_stop_and_restart_from_their_own_tick() {
        ui::Timer timer(*platform_, "t");
        std::vector<std::int64_t> ticks;
        timer.on_tick = [&] {
            ticks.push_back(platform_->now_ms());
            // The second tick lengthens the period from inside its own tick.
            if (ticks.size() == 2) timer.set_period(150);
        };
        const std::int64_t start = platform_->now_ms();
        // Setting a period starts the timer. Expected ticks are near 30 and 60 ms; the second one
        // changes the period to 150, so the next come near 210 and 360. That makes four in the 400
        // ms wait, and three are enough for the checks.
        timer.set_period(30);
        platform_->wait_dispatching(400);
        QVERIFY(platform_->now_ms() - start >= 400);
        QVERIFY(ticks.size() >= 3);
        // One millisecond less than the period is allowed for rounding of the clock, here and in
        // the check of the longer period.
        QVERIFY(ticks[0] - start >= 29);
        QVERIFY(ticks[2] - ticks[1] >= 149);  // restarted at the tick: one new period after it
        // Period 0 stops the timer. The further 200 ms wait is longer than the 150 ms period, so a
        // timer still running would add a tick.
        timer.set_period(0);
        const size_t stopped_at = ticks.size();
        platform_->wait_dispatching(200);
        QCOMPARE(ticks.size(), stopped_at);
    }

    void a_wait_inside_a_handler_keeps_other_timers_running() {
        ui::Timer slow(*platform_, "slow"), fast(*platform_, "fast");
        int fast_ticks_during_wait = 0;
        bool waiting = false;
        fast.on_tick = [&] {
            if (waiting) ++fast_ticks_during_wait;
        };
        slow.on_tick = [&] {
            // Stopped before the wait; otherwise its own 10 ms period could bring the same handler
            // up again inside the nested event loop.
            slow.set_period(0);
            waiting = true;
            platform_->wait_dispatching(200);  // a paced batch: the handler waits with events running
            waiting = false;
        };
        fast.set_period(20);
        slow.set_period(10);
        // Long enough for the slow tick at about 10 ms and the 200 ms wait nested in it. The flag
        // counts only the fast ticks that fall within the nested wait.
        platform_->wait_dispatching(300);
        QVERIFY(fast_ticks_during_wait >= 2);  // 20 ms ticks in a 200 ms wait, with room for a loaded machine
    }

    void tcp_data_and_close_events_in_arrival_order() {
        LocalServer far;
        auto client = platform_->make_tcp_client();
        ClientEvents seen;
        seen.attach(*client);
        // This client's connect blocks until the outcome is known, so is_open() holds right after
        // it. It succeeds before far.accept() because the kernel completes the handshake for a
        // listening socket.
        QVERIFY(client->connect("127.0.0.1", far.port()));
        QVERIFY(client->is_open());
        QVERIFY(far.accept());

        client->send("T,05F5E100,S1,\r\n");
        QCOMPARE(far.read_until(16), QByteArray("T,05F5E100,S1,\r\n"));

        far.peer->write("T,1,S2,\r\n");
        far.peer->flush();
        QTRY_COMPARE(seen.data, std::string("T,1,S2,\r\n"));
        far.peer->write("T,1,B,\r\nlast");
        far.peer->disconnectFromHost();  // what was written before the close arrives first
        // Waits for the close to be the latest event before data is compared. If the close
        // overtook the final bytes, "last" would be missing from the text checked next.
        QTRY_VERIFY(!seen.events.empty() && seen.events.back() == "closed");
        QCOMPARE(seen.data, std::string("T,1,S2,\r\nT,1,B,\r\nlast"));
        QCOMPARE(std::count(seen.events.begin(), seen.events.end(), "closed"), 1);
        QVERIFY(!client->is_open());

        // The next connect on the same client is a fresh connection.
        QVERIFY(client->connect("127.0.0.1", far.port()));
        QVERIFY(far.accept());
        far.peer->write("again");
        // The handlers stay attached across connections and data is not cleared, so "again"
        // follows directly on the earlier "last".
        QTRY_COMPARE(seen.data, std::string("T,1,S2,\r\nT,1,B,\r\nlastagain"));
    }

    void tcp_close_by_the_program_is_not_an_event_and_sends_what_was_written() {
        LocalServer far;
        auto client = platform_->make_tcp_client();
        ClientEvents seen;
        seen.attach(*client);
        QVERIFY(client->connect("127.0.0.1", far.port()));
        QVERIFY(far.accept());
        client->send("T,05F5E100,S5,\r\n");
        // Closed with no event loop run since the send, so the bytes may still be queued. The far
        // end must get all 16 of them and only then see the connection end.
        client->close();
        QVERIFY(!client->is_open());
        QCOMPARE(far.read_until(16), QByteArray("T,05F5E100,S5,\r\n"));
        QTRY_COMPARE(far.peer->state(), QAbstractSocket::UnconnectedState);
        far.peer->write("late");  // nothing of a closed connection reaches the program
        QTest::qWait(100);
        // Also no "closed": that event reports a close by the far end, not one the program asked
        // for itself.
        QVERIFY(seen.events.empty());
    }

    void tcp_handler_may_destroy_the_client() {
        LocalServer far;
        std::unique_ptr<ui::TcpClient> client = platform_->make_tcp_client();
        int deliveries = 0;
        client->on_data = [&](const std::string&) {
            ++deliveries;
            // The client is destroyed while its own on_data is running. The code that called the
            // handler must not touch the client afterwards, and the later bytes and the close must
            // find nobody to report to.
            client.reset();  // a "D,0" verdict closing and dropping the link
        };
        QVERIFY(client->connect("127.0.0.1", far.port()));
        QVERIFY(far.accept());
        far.peer->write("T,1,D,0,\r\n");
        QTRY_COMPARE(deliveries, 1);
        far.peer->write("more");
        far.peer->disconnectFromHost();
        QTest::qWait(100);
        QCOMPARE(deliveries, 1);
    }

    void tcp_refused_connect_fails_at_once() {
        const int port = closed_local_port();
        QVERIFY(port != 0);
        auto client = platform_->make_tcp_client();
        QElapsedTimer took;
        took.start();
        QVERIFY(!client->connect("127.0.0.1", port));
        // Staying under the timeout shows that the refusal itself ended the connect, not the time
        // limit.
        QVERIFY(took.elapsed() < ui::QtTcpClient::connect_timeout_ms);
        QVERIFY(!client->is_open());
        QVERIFY(!client->connect("127.0.0.1", 0));
        // 70000 does not fit a 16-bit port; cut down it would become 4464, a valid number. It has
        // to be refused, as 0 is, and not wrapped.
        QVERIFY(!client->connect("127.0.0.1", 70000));
    }

    void background_connect_to_a_silent_host_keeps_the_event_loop_running() {
        SilentListener silent;
        QVERIFY(silent.port() != 0);
        auto client = platform_->make_background_tcp_client();
        ui::Timer timer(*platform_, "t");
        int ticks = 0;
        timer.on_tick = [&] { ++ticks; };
        timer.set_period(20);
        QElapsedTimer took;
        took.start();
        // For the background kind, true means only that the attempt has begun; is_open() stays
        // false until the connection is made.
        QVERIFY(client->connect("127.0.0.1", silent.port()));
        QVERIFY(took.elapsed() < 500);  // the blocking kind would wait its 3000 ms here
        QVERIFY(!client->is_open());
        client->send("BMS-RV57-Windows,20240830,\r\n");  // kept for a connection that never comes
        platform_->wait_dispatching(600);
        QVERIFY(ticks >= 5);  // 20 ms ticks throughout, with room for a loaded machine
        QVERIFY(!client->is_open());
        client->close();  // gives the connect up
        QVERIFY(!client->is_open());
        timer.set_period(0);
    }

    void background_client_sends_what_was_sent_while_connecting() {
        LocalServer far;
        auto client = platform_->make_background_tcp_client();
        ClientEvents seen;
        seen.attach(*client);
        QVERIFY(client->connect("127.0.0.1", far.port()));
        // Sent before the event loop has run since connect, so the client has to keep the text and
        // send it once the connection is up.
        client->send("BMS-RV57-Windows,20231206,\r\n");
        QVERIFY(far.accept());
        QTRY_VERIFY(client->is_open());
        QCOMPARE(far.read_until(28), QByteArray("BMS-RV57-Windows,20231206,\r\n"));
        far.peer->write("1");
        far.peer->flush();
        QTRY_COMPARE(seen.data, std::string("1"));
        client->close();
        QVERIFY(!client->is_open());
        QTRY_COMPARE(far.peer->state(), QAbstractSocket::UnconnectedState);
        // One event in all: the bytes from the far end. The close came from the program and adds
        // none.
        QCOMPARE(seen.events, std::vector<std::string>{"data 1"});
    }

    void background_connect_refused_leaves_the_client_closed() {
        const int port = closed_local_port();
        QVERIFY(port != 0);
        auto client = platform_->make_background_tcp_client();
        ClientEvents seen;
        seen.attach(*client);
        client->connect("127.0.0.1", port);  // true or false: the refusal may come at once or later
        client->send("nothing reaches anyone");
        QTest::qWait(200);
        QVERIFY(!client->is_open());
        // A connection that never opened is not reported as closed; the program learns of the
        // failure only from is_open().
        QVERIFY(seen.events.empty());
        QVERIFY(!client->connect("127.0.0.1", 0));
    }

    void serial_names_lead_to_devices_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("device");
        // Without a link, COM numbers count from 1 and the devices from 0: COM1 is ttyS0 and COM32
        // is ttyS31.
        QTest::newRow("COM1 without a link") << "COM1"
                                             << "/dev/ttyS0";
        QTest::newRow("COM32 without a link") << "COM32"
                                              << "/dev/ttyS31";
        // The placeholder is replaced in the test by the target of its com3 link.
        QTest::newRow("link in the program directory") << "COM3"
                                                       << "<link>";
        // A broken link gives an empty result and does not fall back to /dev/ttyS4, the device
        // COM5 would have without a link.
        QTest::newRow("link that leads nowhere") << "COM5"
                                                 << "";
        QTest::newRow("leading zero") << "COM03"
                                      << "";
        QTest::newRow("zero") << "COM0"
                              << "";
        QTest::newRow("above 255") << "COM256"
                                   << "";
        // Refused although a link called com3 exists: the port name must be in capitals, while the
        // link's name is in small letters.
        QTest::newRow("lower case") << "com3"
                                    << "";
        QTest::newRow("not a number") << "COMX"
                                      << "";
        QTest::newRow("no number") << "COM"
                                   << "";
    }

    void serial_names_lead_to_devices() {
        QFETCH(QString, name);
        QFETCH(QString, device);
        QTemporaryDir program_dir;
        QFile::link(QStringLiteral("/dev/null"), program_dir.filePath("com3"));
        QFile::link(program_dir.filePath("nothing-here"), program_dir.filePath("com5"));
        if (device == "<link>") device = QStringLiteral("/dev/null");
        QCOMPARE(QString::fromStdString(ui::serial_device_for(program_dir.path().toStdString(), name.toStdString())),
                 device);
    }

    void serial_port_through_a_pseudo_terminal() {
        if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty()) QSKIP("socat is not installed");
        PseudoTerminal pty(dir_.path(), 3);
        QVERIFY(pty.ready());
        auto port = platform_->make_serial_port();
        std::vector<unsigned char> bytes;
        int events = 0;
        port->on_byte = [&](unsigned char b) {
            bytes.push_back(b);
            ++events;
        };
        QVERIFY(port->open("COM3", ui::SerialSettings{115200, 8, 'N', 2}));
        QVERIFY(port->is_open());

        // The line settings are on the device: 8 data bits, no parity, two stop bits, the baud.
        const int fd = ::open(pty.link().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(fd >= 0);
        termios settings{};
        // Line settings belong to the terminal device, not to one descriptor, so this second
        // descriptor reads what the port's open() has set.
        QCOMPARE(::tcgetattr(fd, &settings), 0);
        ::close(fd);
        QCOMPARE(settings.c_cflag & CSIZE, tcflag_t(CS8));
        QVERIFY(!(settings.c_cflag & PARENB));
        QVERIFY(settings.c_cflag & CSTOPB);
        QCOMPARE(::cfgetospeed(&settings), speed_t(B115200));

        QSerialPort far;
        far.setPortName(pty.far());
        QVERIFY(far.open(QIODevice::ReadWrite));
        far.write("T,1,S2,\r\n");
        far.flush();
        QTRY_COMPARE(bytes.size(), size_t(9));
        QCOMPARE(std::string(bytes.begin(), bytes.end()), std::string("T,1,S2,\r\n"));
        QCOMPARE(events, 9);  // one event per byte

        port->write("T,05F5E100,1,\r\n");
        QByteArray got;
        // The condition is evaluated again and again, and each time adds what has arrived to got,
        // so a reply that comes in pieces is collected until its 15 bytes are there.
        QTRY_VERIFY((got += far.readAll()).size() >= 15);
        QCOMPARE(got, QByteArray("T,05F5E100,1,\r\n"));

        // A second opening of the same device is refused: the port is busy.
        auto second = platform_->make_serial_port();
        QVERIFY(!second->open("COM3", ui::SerialSettings{9600, 8, 'N', 2}));
        port->close();
        QVERIFY(!port->is_open());
        // The same object that was refused can open the port once the first has closed it: a
        // failed open leaves nothing behind that blocks a later one.
        QVERIFY(second->open("COM3", ui::SerialSettings{9600, 8, 'N', 2}));
        second->close();
    }

    void serial_handler_closing_the_port_drops_the_rest() {
        if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty()) QSKIP("socat is not installed");
        PseudoTerminal pty(dir_.path(), 4);
        QVERIFY(pty.ready());
        std::unique_ptr<ui::SerialPort> port = platform_->make_serial_port();
        std::string seen;
        port->on_byte = [&](unsigned char b) {
            seen += static_cast<char>(b);
            // The port is destroyed inside its own handler. All six bytes may have arrived in one
            // read, so handing them out one by one has to stop after '\n', without touching the
            // port again.
            if (b == '\n') port.reset();  // the line's handler drops the link
        };
        QVERIFY(port->open("COM4", ui::SerialSettings{9600, 8, 'N', 2}));
        QSerialPort far;
        far.setPortName(pty.far());
        QVERIFY(far.open(QIODevice::ReadWrite));
        far.write("AB\r\nCD");
        far.flush();
        QTRY_VERIFY(!port);
        // Gives "CD" time to turn up, so the comparison would catch bytes delivered after the port
        // was dropped.
        QTest::qWait(50);
        QCOMPARE(seen, std::string("AB\r\n"));
    }

    void missing_serial_port_does_not_open() {
        // The link exists but its target does not, so the failure is the missing device; COM999
        // below fails by its number alone.
        QFile::link(dir_.filePath("no-such-device"), dir_.filePath("com7"));
        auto port = platform_->make_serial_port();
        QVERIFY(!port->open("COM7", ui::SerialSettings{}));
        QVERIFY(!port->is_open());
        QVERIFY(!port->open("COM999", ui::SerialSettings{}));
        // Writing to a port that did not open must simply return.
        port->write("nothing happens");
    }
};

// Supplies main() with an application object and runs the slots above as tests. The moc file is
// included after it because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(QtPlatformTest)
#include "qt_platform_test.moc"
