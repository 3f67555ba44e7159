/*
 * Lets one process signal another over a named local socket: the listener emits knocked() for each
 * connection it takes, and the connection itself is the whole message, so no bytes are read or
 * written on either side.
 */
#include "ui/InstanceBeacon.h"

#include <QLocalServer>
#include <QLocalSocket>

#include "app/Startup.h"

namespace tallyfox {

QString InstanceBeaconName() {
#ifdef Q_OS_WIN
    return "tallyfox-" + qEnvironmentVariable("USERNAME");
#else
    return QString::fromStdString(InstanceLockFolder()) + "/tallyfox.socket";
#endif
}

InstanceBeacon::InstanceBeacon(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

bool InstanceBeacon::Listen() {
    if (server_) return server_->isListening();
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(name_);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            // Connected before the disconnect below, which may finish at once; otherwise the
            // closed socket would linger as a child of the server.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromServer();
            emit knocked();
        }
    });
    return server_->listen(name_);
}

bool InstanceBeacon::Knock(const QString& name, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.disconnectFromServer();
    return true;
}

}  // namespace tallyfox
