/*
 * Ties a synchronous backend step and, in a GUI application, a wait cursor to this object's
 * lifetime.
 */
#include "Database/SynchronousStep.h"

#include <QCursor>
#include <QGuiApplication>

SynchronousStep::SynchronousStep()
    : m_step(backend::Step::Kind::Synchronous)
    , m_busyPointer(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
{
    if (m_busyPointer)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

SynchronousStep::~SynchronousStep()
{
    if (m_busyPointer)
        QGuiApplication::restoreOverrideCursor();
}
