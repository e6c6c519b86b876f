// bms-screen-capture FILE.png [SECONDS]: saves a picture of the whole X display named by $DISPLAY to
// FILE.png, and with SECONDS again every SECONDS seconds until it is stopped. Each picture is written
// under another name and renamed, so a viewer never reads half of one.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

bool capture(const QString& path) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    const QPixmap picture = screen->grabWindow(0);
    const QString part = path + ".part";
    if (picture.isNull() || !picture.save(part, "PNG")) return false;
    QDir().remove(path);
    return QDir().rename(part, path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: bms-screen-capture FILE.png [SECONDS]\n");
        return 2;
    }
    const double seconds = argc == 3 ? std::atof(argv[2]) : 0;
    if (argc == 3 && !(seconds > 0 && seconds <= 3600)) {
        std::fprintf(stderr, "bms-screen-capture: SECONDS must lie in (0, 3600]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    if (!capture(path)) {
        std::fprintf(stderr, "bms-screen-capture: cannot capture the display into %s\n", argv[1]);
        return 1;
    }
    if (argc == 2) return 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&path] { capture(path); });
    timer.start(static_cast<int>(seconds * 1000));
    return app.exec();
}
