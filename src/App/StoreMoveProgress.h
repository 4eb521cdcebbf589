#pragma once

#include <QElapsedTimer>

#include <memory>

class QProgressDialog;

// The small window that shows, while the store moves to a new layout for longer than a second, that it is being
// updated and how far it has come. Nothing shows for a quicker move; the window goes with this object.
class StoreMoveProgress {
public:
    StoreMoveProgress();
    ~StoreMoveProgress();
    StoreMoveProgress(const StoreMoveProgress&) = delete;
    StoreMoveProgress& operator=(const StoreMoveProgress&) = delete;

    // Objects done out of total. The move holds the main thread; the window draws when told.
    void update(qint64 done, qint64 total);

private:
    QElapsedTimer m_started;
    std::unique_ptr<QProgressDialog> m_window;
    int m_shownPercent = -1;
};
