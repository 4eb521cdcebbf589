#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace platform {

// While an object of this class lives, SIGTERM, SIGINT and SIGHUP do not end the process at once: each
// becomes a received() on the object's thread, so that the program can end as it does on its own. A second
// signal of the same kind ends the process as the system would. One object at a time.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    void readSignal();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace platform
