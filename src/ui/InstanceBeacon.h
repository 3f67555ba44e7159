#pragma once
// A second start of the program brings the running window to the front. The instance that holds
// the lock listens on a local socket of the user's own (beside the lock file); a second start finds
// the lock taken, knocks there and ends. A knock that finds nobody listening (the first instance
// is still at its settings dialog, or has just ended) changes nothing.
#include <QObject>
#include <QString>

class QLocalServer;

namespace tallyfox {

// The socket's name: "tallyfox.socket" in InstanceLockFolder() (a pipe name of the user on Windows).
QString InstanceBeaconName();

class InstanceBeacon : public QObject {
    Q_OBJECT
public:
    explicit InstanceBeacon(QString name = InstanceBeaconName(), QObject* parent = nullptr);

    // Starts listening, taking over a socket left by an instance that crashed: only the holder of
    // the lock calls it. False when the socket cannot be made.
    bool Listen();

    // A second start: asks the running instance to show itself. True when it was reached.
    static bool Knock(const QString& name = InstanceBeaconName(), int timeoutMs = 2000);

signals:
    void knocked();

private:
    QString name_;
    QLocalServer* server_ = nullptr;
};

}  // namespace tallyfox
