#include "ui/qt/qt_serial_port.h"

#include <QFileInfo>
#include <QSerialPort>
#include <cctype>

#include "ui/qt/qt_text.h"

namespace ui {

namespace {

// "COM" and 1..255 without leading zeros; 0 otherwise.
int com_number(const std::string& name) {
    if (name.size() < 4 || name.size() > 6 || name.compare(0, 3, "COM") != 0 || name[3] == '0') return 0;
    int n = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n <= 255 ? n : 0;
}

void release_port(QSerialPort* port) {
    if (!port) return;
    port->disconnect();
    port->flush();  // what the program wrote last still goes out
    port->close();
    port->deleteLater();  // it may be going from inside its own readyRead
}

}  // namespace

std::string serial_device_for(const std::string& program_directory, const std::string& com_name) {
    const int n = com_number(com_name);
    if (n == 0) return {};
    const QFileInfo link(to_qstring(program_directory + "/com" + std::to_string(n)));
    if (link.isSymLink() || link.exists()) return to_utf8(link.canonicalFilePath());  // "" when dangling
    return "/dev/ttyS" + std::to_string(n - 1);
}

QtSerialPort::QtSerialPort(std::string program_directory, std::function<void(const std::string&)> diagnostic)
    : program_directory_(std::move(program_directory)), diagnostic_(std::move(diagnostic)) {}

QtSerialPort::~QtSerialPort() {
    close();
}

bool QtSerialPort::open(const std::string& name, const SerialSettings& settings) {
    if (is_open()) return false;
    close();
    const std::string device = serial_device_for(program_directory_, name);
    if (device.empty()) return false;
    auto* port = new QSerialPort;
    // A full path is used as it is; the lock Qt takes is then per device, so a second opening is busy.
    port->setPortName(to_qstring(device));
    if (!port->open(QIODevice::ReadWrite)) {
        if (diagnostic_) diagnostic_(name + " (" + device + ") does not open: " + to_utf8(port->errorString()));
        delete port;
        return false;
    }
    const bool set = port->setBaudRate(settings.baud) &&
                     port->setDataBits(settings.data_bits == 7 ? QSerialPort::Data7 : QSerialPort::Data8) &&
                     port->setParity(settings.parity == 'E'   ? QSerialPort::EvenParity
                                     : settings.parity == 'O' ? QSerialPort::OddParity
                                                              : QSerialPort::NoParity) &&
                     port->setStopBits(settings.stop_bits == 1 ? QSerialPort::OneStop : QSerialPort::TwoStop) &&
                     port->setFlowControl(QSerialPort::NoFlowControl);
    if (!set) {
        if (diagnostic_) diagnostic_(name + " (" + device + ") refuses its settings: " + to_utf8(port->errorString()));
        port->close();
        delete port;
        return false;
    }
    port_ = port;
    opening_ = std::make_shared<int>(0);
    QObject::connect(port_, &QSerialPort::readyRead, port_, [this] { deliver_received(); });
    return true;
}

void QtSerialPort::deliver_received() {
    if (!port_) return;
    const QByteArray bytes = port_->readAll();
    // Each byte is its own event, in order. A handler may close, reopen or destroy this port; the
    // rest of the delivery is then lost, as it would be on the wire.
    const std::weak_ptr<int> opening = opening_;
    for (char b : bytes) {
        if (opening.expired() || !on_byte) return;
        auto handler = on_byte;
        handler(static_cast<unsigned char>(b));
    }
}

void QtSerialPort::close() {
    opening_.reset();
    QSerialPort* port = port_;
    port_ = nullptr;
    release_port(port);
}

bool QtSerialPort::is_open() const {
    return port_ && port_->isOpen();
}

void QtSerialPort::write(const std::string& bytes) {
    if (!is_open()) return;
    port_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    // Hand it to the device now; what the device cannot take yet goes out from the event loop.
    port_->flush();
}

}  // namespace ui
