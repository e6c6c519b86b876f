// Time from the event loop's start (exec) to the first paint of the first window, for the
// program's main window (newest release, an empty program directory) or, with --bare, a plain Qt
// widgets window of the same size with one label. Prints "first paint <ms> ms after exec, <ms> ms
// after main". run_first_paint.sh runs both in alternating rounds under Xvfb.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/program.h"
#include "app/release.h"
#include "ui/qt/qt_platform.h"

namespace {

// Notes the first paint event any window receives and ends the event loop.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QElapsedTimer& clock) : clock_(clock) {}
    qint64 at_ms = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (at_ms < 0 && event->type() == QEvent::Paint) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && w->isWindow()) {
                at_ms = clock_.elapsed();
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            }
        }
        return false;
    }

private:
    QElapsedTimer& clock_;
};

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer since_main;
    since_main.start();
    const bool bare = argc > 1 && std::string(argv[1]) == "--bare";
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QElapsedTimer since_exec;
    FirstPaint watch(since_exec);
    app.installEventFilter(&watch);
    // A time-out: a run that never paints reports no figure.
    QTimer::singleShot(20000, &app, [] { QCoreApplication::exit(0); });

    std::unique_ptr<QWidget> bare_window;
    std::unique_ptr<ui::QtPlatform> platform;
    std::unique_ptr<bms::Program> program;
    char dir[] = "/tmp/bms-first-paint-XXXXXX";
    if (bare) {
        bare_window = std::make_unique<QWidget>();
        bare_window->resize(1008, 521);
        new QLabel(QStringLiteral("BMS"), bare_window.get());
        bare_window->show();
    } else {
        if (!mkdtemp(dir)) return 2;
        platform = std::make_unique<ui::QtPlatform>(dir);
        program = std::make_unique<bms::Program>(*platform, bms::newest_release());
        program->start();
    }
    const qint64 before_exec = since_main.elapsed();
    since_exec.start();
    QApplication::exec();
    program.reset();
    platform.reset();
    if (!bare) std::filesystem::remove_all(dir);
    if (watch.at_ms < 0) {
        std::fprintf(stderr, "no window was painted\n");
        return 1;
    }
    std::printf("first paint %lld ms after exec, %lld ms after main\n", static_cast<long long>(watch.at_ms),
                static_cast<long long>(watch.at_ms + before_exec));
    return 0;
}
