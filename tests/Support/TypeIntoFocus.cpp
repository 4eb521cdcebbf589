/*
 * For each character it waits with the event loop running, then sends one key click to the focused
 * widget, or to the window when nothing has focus.
 */
#include "Support/TypeIntoFocus.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

void typeIntoFocus(QWidget* window, const QString& text, int delayMilliseconds)
{
    for (const QChar c : text) {
        // The event loop runs during the wait, so a focus change caused by the previous key takes
        // effect before the next.
        QTest::qWait(delayMilliseconds);
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : window, c.toLatin1());
    }
}
