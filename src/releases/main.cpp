// The entry of one deliverable: the release it is comes from BMS_RELEASE_VERSION, set per
// executable by the build. No command-line options of its own (Qt's, such as -platform, work).
#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <iostream>

#include "app/program.h"
#include "app/release.h"
#include "ui/qt/qt_platform.h"

namespace {

int start_program(int argc, char** argv, const bms::Release& release) {
    QApplication app(argc, argv);
    // The program ends when its main window is destroyed, not when Qt sees no window shown.
    app.setQuitOnLastWindowClosed(false);
    ui::QtPlatform platform(QCoreApplication::applicationDirPath().toStdString());
    try {
        bms::Program program(platform, release);
        platform.on_user_close = [&program](const std::string& window) { program.close_window_by_user(window); };
        program.start();
        if (!program.window("MainWindow")) return 0;
        QApplication::exec();
        platform.on_user_close = nullptr;
    } catch (const std::exception& e) {
        // A window definition that does not load: say so rather than vanish.
        std::cerr << release.executable << ": " << e.what() << '\n';
        QMessageBox::critical(nullptr, QString::fromStdString(release.executable), QString::fromStdString(e.what()));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bms::Release* release = bms::find_release(BMS_RELEASE_VERSION);
    if (!release) {
        std::cerr << "no release profile " << BMS_RELEASE_VERSION << '\n';
        return 1;
    }
    return start_program(argc, argv, *release);
}
