#include "ui/qt/qt_platform.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QMessageBox>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <iostream>

#include "ui/qt/qt_serial_port.h"
#include "ui/qt/qt_tcp_client.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/window_view.h"
#include "ui/timer.h"
#include "ui/window.h"

namespace ui {

namespace {

// Chinese captions need a font with CJK glyphs, or they show as boxes.
constexpr const char* cjk_family = "WenQuanYi Micro Hei";
// The window definitions' places were made for a 12-pixel dialog font.
constexpr int font_pixel_size = 12;

void set_application_look() {
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(style);
    QFont font = QApplication::font();
    if (QFontDatabase::families().contains(QString::fromLatin1(cjk_family)))
        font.setFamily(QString::fromLatin1(cjk_family));
    font.setPixelSize(font_pixel_size);
    QApplication::setFont(font);
    // Windows' dialog grey, which the window definitions' default control colours assume.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    palette.setColor(QPalette::Button, QColor(0xF0, 0xF0, 0xF0));
    QApplication::setPalette(palette);
}

QTimer* qt_timer_of(Timer& timer) {
    return static_cast<QTimer*>(timer.platform_data);
}

}  // namespace

QtPlatform::QtPlatform(std::string program_directory) : files_(std::move(program_directory)) {
    set_application_look();
    clock_.start();
}

QtPlatform::~QtPlatform() {
    for (auto& [window, view] : views_) delete view.data();
    for (auto& view : closed_during_waits_) delete view.data();
    // Timers, views and sockets given up during the run are deleted from the event loop; flush them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget* QtPlatform::view_of(const Window& window) const {
    auto it = views_.find(&window);
    return it == views_.end() ? nullptr : it->second.data();
}

void QtPlatform::apply_pending_changes() {
    for (auto& [window, view] : views_)
        if (view) view->apply_changes();
}

void QtPlatform::window_opened(Window& window) {
    if (auto it = views_.find(&window); it != views_.end() && it->second) return;
    views_[&window] = new WindowView(window, *this);
}

void QtPlatform::window_closing(Window& window) {
    auto it = views_.find(&window);
    if (it == views_.end()) return;
    if (QPointer<WindowView> view = it->second) {
        view->detach();
        if (waits_ > 0) closed_during_waits_.push_back(view);
        else view->deleteLater();
    }
    views_.erase(it);
}

void QtPlatform::user_closed(const std::string& window_name) {
    if (on_user_close)
        on_user_close(window_name);
    else
        diagnostic("the user closed " + window_name + ", which nothing handles; it stays open");
}

void QtPlatform::timer_changed(Timer& timer) {
    QTimer* qt = qt_timer_of(timer);
    if (!qt) {
        qt = new QTimer;
        // The refresh and blink timers are visible to the user; keep them on time.
        qt->setTimerType(Qt::PreciseTimer);
        QObject::connect(qt, &QTimer::timeout, [&timer] {
            // A copy: the tick may destroy the timer's window, and with it this handler.
            auto tick = timer.on_tick;
            if (tick) tick();
        });
        timer.platform_data = qt;
    }
    // start() restarts, also from inside the timer's own tick: the next tick is one period on.
    if (timer.period() <= 0)
        qt->stop();
    else
        qt->start(timer.period());
}

void QtPlatform::timer_removed(Timer& timer) {
    QTimer* qt = qt_timer_of(timer);
    if (!qt) return;
    timer.platform_data = nullptr;
    qt->stop();
    qt->disconnect();
    qt->deleteLater();  // the timer may be going from inside its own tick
}

std::int64_t QtPlatform::now_ms() const {
    return clock_.elapsed();
}

void QtPlatform::message_box(const std::string& text, const std::string& title) {
    QMessageBox box(QMessageBox::NoIcon, to_display_text(title), to_display_text(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setAccessibleName(to_display_text(title));
    box.exec();
}

void QtPlatform::beep() {
    QApplication::beep();
}

std::unique_ptr<SerialPort> QtPlatform::make_serial_port() {
    return std::make_unique<QtSerialPort>(files_.directory(), [this](const std::string& t) { diagnostic(t); });
}

std::unique_ptr<TcpClient> QtPlatform::make_tcp_client() {
    return std::make_unique<QtTcpClient>();
}

std::unique_ptr<TcpClient> QtPlatform::make_background_tcp_client() {
    return std::make_unique<QtTcpClient>(QtTcpClient::Connect::background);
}

void QtPlatform::wait_dispatching(int ms) {
    QEventLoop loop;
    QTimer::singleShot(std::max(0, ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    ++waits_;
    loop.exec();
    if (--waits_ > 0) return;
    // Posted from here, the deletions wait until the event that started the outermost wait is done.
    for (auto& view : closed_during_waits_)
        if (view) view->deleteLater();
    closed_during_waits_.clear();
}

void QtPlatform::quit() {
    quit_requested_ = true;
    QCoreApplication::quit();
}

void QtPlatform::diagnostic(const std::string& text) {
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::cerr << line << '\n';
}

int QtPlatform::screen_height() const {
    for (const auto& [window, view] : views_)
        if (view && view->objectName() == QLatin1String("MainWindow") && view->screen())
            return view->screen()->geometry().height();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : Platform::screen_height();
}

}  // namespace ui
