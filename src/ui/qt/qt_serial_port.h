#pragma once
// A serial port on QSerialPort. "COMn" opens the device that <program dir>/comN links to when that
// link exists (ln -s /dev/ttyUSB0 com3), else /dev/ttyS<n-1>.
#include <functional>
#include <memory>
#include <string>

#include "ui/platform.h"

class QSerialPort;

namespace ui {

// The device "COMn" names, or "" for a name that is not COM1..COM255. A link in the program
// directory that leads nowhere gives "" too: the port is missing.
std::string serial_device_for(const std::string& program_directory, const std::string& com_name);

class QtSerialPort : public SerialPort {
public:
    QtSerialPort(std::string program_directory, std::function<void(const std::string&)> diagnostic);
    ~QtSerialPort() override;

    bool open(const std::string& name, const SerialSettings& settings) override;
    void close() override;
    bool is_open() const override;
    void write(const std::string& bytes) override;

private:
    void deliver_received();

    std::string program_directory_;
    std::function<void(const std::string&)> diagnostic_;
    QSerialPort* port_ = nullptr;  // one per opening; given up with deleteLater
    // Lets a delivery notice that a handler closed, reopened or destroyed the port under it.
    std::shared_ptr<int> opening_;
};

}  // namespace ui
