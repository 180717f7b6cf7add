// The local socket through which a second start of the editor asks the running one to come to
// the front.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLocalServer;
class QWidget;

class InstanceChannel : public QObject {
    Q_OBJECT
public:
    explicit InstanceChannel(QObject *parent = nullptr);

    // Serves the requests of later starts at socketPath (inside the lock's private folder) by
    // raising and activating window; false when the socket cannot be made.
    bool listen(const QString &socketPath, QWidget *window);

    // Asks the editor serving socketPath to raise its window; true once it answered that it did.
    static bool askToRaise(const QString &socketPath);

    // The socket's name beside the lock file.
    static QString socketPath(const QString &lockDirectory);

private:
    void answer();

    QLocalServer *m_server;
    QPointer<QWidget> m_window;
};
