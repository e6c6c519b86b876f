#pragma once
// The real platform: Qt 6 widgets for the windows, QTimer, QMessageBox, QSerialPort, QTcpSocket and a
// nested QEventLoop for the waits. Everything runs on the one UI thread.
#include <QElapsedTimer>
#include <QPointer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/files.h"
#include "ui/platform.h"

class QWidget;

namespace ui {

class WindowView;

class QtPlatform : public Platform {
public:
    // Needs a QApplication. Sets the application's font (a CJK font when installed) and style.
    explicit QtPlatform(std::string program_directory);
    ~QtPlatform() override;
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    // The user asked to close a window (its frame's close button): the program decides what
    // happens, normally Program::close_window_by_user. Without it the window stays open.
    std::function<void(const std::string& window_name)> on_user_close;

    // The top-level widget showing a window; nullptr when it has none.
    QWidget* view_of(const Window& window) const;
    // Applies every pending model change to the widgets now, instead of at the next coalesced update.
    void apply_pending_changes();
    bool quit_requested() const { return quit_requested_; }

    // Platform.
    void window_opened(Window& window) override;
    void window_closing(Window& window) override;
    void timer_changed(Timer& timer) override;
    void timer_removed(Timer& timer) override;
    std::int64_t now_ms() const override;
    void message_box(const std::string& text, const std::string& title) override;
    void beep() override;
    std::unique_ptr<SerialPort> make_serial_port() override;
    std::unique_ptr<TcpClient> make_tcp_client() override;
    std::unique_ptr<TcpClient> make_background_tcp_client() override;
    std::optional<std::string> read_file(const std::string& name) override { return files_.read(name); }
    bool write_file(const std::string& name, const std::string& bytes, bool owner_only) override {
        return files_.write(name, bytes, owner_only);
    }
    std::string program_directory() const override { return files_.directory(); }
    void wait_dispatching(int ms) override;
    void quit() override;
    void diagnostic(const std::string& text) override;
    int screen_height() const override;

    // Called by a window view when the user closes its frame.
    void user_closed(const std::string& window_name);

private:
    DirectoryFiles files_;
    QElapsedTimer clock_;
    std::map<const Window*, QPointer<WindowView>> views_;
    bool quit_requested_ = false;
    // Nested waits running now, and the views of windows closed during them: a view is deleted only
    // once no wait runs, since the event that started the waiting handler may be one of its widgets'.
    int waits_ = 0;
    std::vector<QPointer<WindowView>> closed_during_waits_;
};

}  // namespace ui
