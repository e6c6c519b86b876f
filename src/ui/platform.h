#pragma once
// What the program needs of a window toolkit and the machine: windows and their views, timers,
// message boxes, the beep, serial ports, a TCP client, whole files beside the executable, and the
// wait that keeps dispatching events. Implemented by ui/qt (real) and ui/headless (tests).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class Window;
class Timer;

struct SerialSettings {
    int baud = 9600;
    int data_bits = 8;
    char parity = 'N';  // 'N', 'E', 'O'
    int stop_bits = 2;
};

class SerialPort {
public:
    virtual ~SerialPort() = default;
    // name is "COM1".."COM32"; false when the port is missing or busy.
    virtual bool open(const std::string& name, const SerialSettings& settings) = 0;
    virtual void close() = 0;
    virtual bool is_open() const = 0;
    virtual void write(const std::string& bytes) = 0;  // blocking; the result is not reported
    std::function<void(unsigned char)> on_byte;         // one event per received byte
};

class TcpClient {
public:
    virtual ~TcpClient() = default;
    // A blocking client returns once the connection stands (true) or has failed (false). A
    // background client starts the connect and returns at once (false only when it failed at
    // once); a later failure is silent and leaves it closed.
    virtual bool connect(const std::string& host, int port) = 0;
    virtual void close() = 0;  // also gives up a connect in progress
    virtual bool is_open() const = 0;
    // Sent on the open connection; a background client also keeps what is sent while its connect
    // is in progress and sends it once connected. Otherwise nothing happens.
    virtual void send(const std::string& bytes) = 0;
    std::function<void(const std::string&)> on_data;  // what has arrived, in order
    std::function<void()> on_closed;                   // the peer closed the connection
};

class Platform {
public:
    virtual ~Platform() = default;

    // Windows: the platform shows a view of each window between these calls.
    virtual void window_opened(Window& window) = 0;
    virtual void window_closing(Window& window) = 0;

    // Timers.
    virtual void timer_changed(Timer& timer) = 0;
    virtual void timer_removed(Timer& timer) = 0;
    virtual std::int64_t now_ms() const = 0;

    // A modal message box; returns once the user has answered it.
    virtual void message_box(const std::string& text, const std::string& title) = 0;
    virtual void beep() = 0;

    virtual std::unique_ptr<SerialPort> make_serial_port() = 0;
    virtual std::unique_ptr<TcpClient> make_tcp_client() = 0;  // blocking connect (the BMS link)
    // A client whose connect never holds up the UI thread (the update check's); its connection is
    // its own, beside the BMS link's.
    virtual std::unique_ptr<TcpClient> make_background_tcp_client() = 0;

    // Whole files in the program's directory. read_file gives nullopt for a missing or unreadable
    // file. write_file replaces the file atomically; owner_only restricts its permissions.
    virtual std::optional<std::string> read_file(const std::string& name) = 0;
    virtual bool write_file(const std::string& name, const std::string& bytes, bool owner_only) = 0;
    virtual std::string program_directory() const = 0;

    // Waits ms milliseconds while events keep being dispatched (handlers run nested).
    virtual void wait_dispatching(int ms) = 0;

    // Asks the event loop to end (the main window has closed).
    virtual void quit() = 0;

    // A message for whoever runs the program (stderr, a test's record), not for the user's log.
    virtual void diagnostic(const std::string& text) = 0;

    // Height in pixels of the screen the main window is on (windows sized to the screen use it).
    // The headless platform reports a fixed 768.
    virtual int screen_height() const { return 768; }
};

}  // namespace ui
