/*
 * Shows the store-move progress window only when the move takes long enough. update does nothing
 * for the first second after construction. After that it creates an application-modal dialog with
 * no cancel button and sets its percentage. It then processes pending events so the dialog paints
 * while the move holds the main thread.
 */
#include "App/StoreMoveProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace {

const qint64 quietMilliseconds = 1000;

}  // namespace

StoreMoveProgress::StoreMoveProgress()
{
    m_started.start();
}

StoreMoveProgress::~StoreMoveProgress() = default;

void StoreMoveProgress::update(qint64 done, qint64 total)
{
    // Once the window exists it keeps updating, whatever the elapsed time.
    if (!m_window && m_started.elapsed() < quietMilliseconds)
        return;
    // Integer division: 3 done of 8 gives 37. A total of zero or less shows as 100.
    const int percent = total > 0 ? int(done * 100 / total) : 100;
    // An unchanged percentage skips both the repaint and the event processing.
    if (percent == m_shownPercent)
        return;
    if (!m_window) {
        m_window = std::make_unique<QProgressDialog>(QStringLiteral("Updating the meeting store…"), QString(), 0, 100);
        m_window->setObjectName(QStringLiteral("storeMoveProgress"));
        m_window->setCancelButton(nullptr);
        m_window->setWindowModality(Qt::ApplicationModal);
        m_window->setMinimumDuration(0);
        m_window->setAutoClose(false);
        m_window->show();
    }
    m_window->setValue(percent);
    m_shownPercent = percent;
    // ExcludeUserInputEvents lets the dialog paint without clicks or keys reaching the application
    // in the middle of the move.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
