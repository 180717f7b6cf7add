// The local socket through which a second start of the editor asks the running one to come to
// the front.
#include "app/instance_channel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

namespace {

const QByteArray raiseRequest = QByteArrayLiteral("raise\n");
const QByteArray raisedAnswer = QByteArrayLiteral("raised\n");
// Long enough for a busy editor to get to its event loop, short enough for a user waiting.
const int waitMilliseconds = 3000;
// The editor holding the lock opens its socket only once its workspace is loaded and its window
// shown; a second start in the meantime waits for it that long before it gives up.
const int startMilliseconds = 10000;
const int retryMilliseconds = 100;

} // namespace

InstanceChannel::InstanceChannel(QObject *parent)
    : QObject(parent), m_server(new QLocalServer(this)) {
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::answer);
}

QString InstanceChannel::socketPath(const QString &lockDirectory) {
    return QDir(lockDirectory).filePath(QStringLiteral("zef_editor.socket"));
}

bool InstanceChannel::listen(const QString &socketPath, QWidget *window) {
    m_window = window;
    // The caller holds the lock: a socket left there belongs to an editor that is gone.
    QLocalServer::removeServer(socketPath);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    return m_server->listen(socketPath);
}

void InstanceChannel::answer() {
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == raiseRequest && m_window) {
                m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) |
                                         Qt::WindowActive);
                m_window->show();
                m_window->raise();
                m_window->activateWindow();
                socket->write(raisedAnswer);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}

bool InstanceChannel::askToRaise(const QString &socketPath) {
    QLocalSocket socket;
    const QDeadlineTimer start(startMilliseconds);
    for (;;) {
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(waitMilliseconds))
            break;
        if (start.hasExpired())
            return false;
        QThread::msleep(retryMilliseconds);
    }
    socket.write(raiseRequest);
    if (!socket.waitForBytesWritten(waitMilliseconds))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(waitMilliseconds))
            return false;
    }
    return socket.readLine() == raisedAnswer;
}
