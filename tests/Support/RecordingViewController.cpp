/*
 * Each overridden lifecycle callback appends one line, the screen's name and the callback, to a
 * log list the caller owns. Moves to a parent add the parent's object name, so a screen named a
 * moving under a parent named nav logs "a willMoveToParent nav". The log is only pointed to, so it
 * must outlive every screen writing to it.
 */
#include "Support/RecordingViewController.h"

namespace {

QString parentName(ui::ViewController* parent)
{
    if (!parent)
        return QStringLiteral("null");
    // A null parent reads "null", and a parent with no object name reads "parent".
    return parent->objectName().isEmpty() ? QStringLiteral("parent") : parent->objectName();
}

}  // namespace

RecordingViewController::RecordingViewController(const QString& name, QStringList* log, QObject* parent)
    : ui::ViewController(parent)
    , m_name(name)
    , m_log(log)
{
    // The object name is set to the same name, so a recording screen that is itself a parent
    // appears by name in its children's lines.
    setObjectName(name);
}

void RecordingViewController::record(const QString& callback)
{
    // Appends without any check, so m_log must not be null.
    m_log->append(m_name + ' ' + callback);
}

void RecordingViewController::viewDidLoad()
{
    record(QStringLiteral("viewDidLoad"));
}

void RecordingViewController::viewWillAppear(bool)
{
    record(QStringLiteral("viewWillAppear"));
}

void RecordingViewController::viewDidAppear(bool)
{
    record(QStringLiteral("viewDidAppear"));
}

void RecordingViewController::viewWillDisappear(bool)
{
    record(QStringLiteral("viewWillDisappear"));
}

void RecordingViewController::viewDidDisappear(bool)
{
    record(QStringLiteral("viewDidDisappear"));
}

void RecordingViewController::willMoveToParentViewController(ui::ViewController* parent)
{
    record(QStringLiteral("willMoveToParent ") + parentName(parent));
}

void RecordingViewController::didMoveToParentViewController(ui::ViewController* parent)
{
    record(QStringLiteral("didMoveToParent ") + parentName(parent));
}
