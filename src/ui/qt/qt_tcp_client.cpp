#include "ui/qt/qt_tcp_client.h"

#include <QTcpSocket>
#include <QTimer>

#include "ui/qt/qt_text.h"

namespace ui {

namespace {

// How long a closed connection may take to hand its last bytes to the peer before it is cut.
constexpr int linger_ms = 5000;

void release_socket(QTcpSocket* socket) {
    if (!socket) return;
    socket->disconnect();  // nothing of this connection reaches the program any more
    if (socket->state() == QAbstractSocket::ConnectedState) {
        // A graceful close sends what the program wrote last before the FIN.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(linger_ms, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        socket->disconnectFromHost();
    } else {
        socket->abort();
        socket->deleteLater();
    }
}

}  // namespace

QtTcpClient::~QtTcpClient() {
    close();
}

bool QtTcpClient::connect(const std::string& host, int port) {
    close();
    if (port <= 0 || port > 65535 || host.empty()) return false;
    auto* socket = new QTcpSocket;
    if (kind_ == Connect::background) {
        // The name lookup and the connect run on; a failure, even one inside connectToHost, only
        // gives the socket up.
        watch(socket);
        QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, [this] { connect_failed(); });
        QObject::connect(socket, &QAbstractSocket::connected, socket,
                         [socket] { socket->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
        socket->connectToHost(to_qstring(host), static_cast<quint16>(port));
        return socket_ != nullptr;
    }
    socket->connectToHost(to_qstring(host), static_cast<quint16>(port));
    // Blocking on purpose and without dispatching events: nothing else runs until the answer.
    if (!socket->waitForConnected(connect_timeout_ms)) {
        socket->abort();
        delete socket;
        return false;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    watch(socket);
    return true;
}

void QtTcpClient::watch(QTcpSocket* socket) {
    socket_ = socket;
    socket_->setReadBufferSize(read_buffer_limit);
    connection_ = std::make_shared<int>(0);
    more_pending_ = false;
    QObject::connect(socket_, &QTcpSocket::readyRead, socket_, [this] { deliver_received(); });
    QObject::connect(socket_, &QTcpSocket::disconnected, socket_, [this] { peer_closed(); });
}

void QtTcpClient::connect_failed() {
    // Errors of an open connection end in its disconnected signal, and a connect still trying the
    // host's next address goes on; only a connect that has given up stops here.
    if (socket_ && socket_->state() == QAbstractSocket::UnconnectedState) close();
}

void QtTcpClient::deliver_received() {
    if (!socket_ || socket_->bytesAvailable() <= 0) return;
    const std::weak_ptr<int> connection = connection_;
    const QByteArray bytes = socket_->read(delivery_slice);
    if (on_data) {
        auto handler = on_data;  // the handler may destroy this client
        handler(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
    if (connection.expired() || more_pending_ || !socket_ || socket_->bytesAvailable() <= 0) return;
    // The rest comes after the events already waiting.
    more_pending_ = true;
    QTimer::singleShot(0, socket_, [this, connection] {
        if (connection.expired()) return;
        more_pending_ = false;
        deliver_received();
    });
}

void QtTcpClient::peer_closed() {
    // What arrived just before the close comes first.
    const std::weak_ptr<int> connection = connection_;
    while (!connection.expired() && socket_ && socket_->bytesAvailable() > 0) deliver_received();
    if (connection.expired()) return;
    QTcpSocket* socket = socket_;
    socket_ = nullptr;
    connection_.reset();
    release_socket(socket);
    if (on_closed) {
        auto handler = on_closed;
        handler();
    }
}

void QtTcpClient::close() {
    connection_.reset();
    QTcpSocket* socket = socket_;
    socket_ = nullptr;
    release_socket(socket);
}

bool QtTcpClient::is_open() const {
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

void QtTcpClient::send(const std::string& bytes) {
    // A background connect in progress keeps the bytes in the socket until the connection stands.
    const bool connecting =
        kind_ == Connect::background && socket_ &&
        (socket_->state() == QAbstractSocket::HostLookupState || socket_->state() == QAbstractSocket::ConnectingState);
    if (!is_open() && !connecting) return;
    socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (!connecting) socket_->flush();  // to the kernel now; the rest, if any, from the event loop
}

}  // namespace ui
