/*
 * Sends two left clicks through the window's native handle at the widget's centre, mapped into
 * window coordinates, letting pending events run after each.
 */
#include "Support/DoubleClick.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

void doubleClick(QWidget* widget)
{
    QWidget* window = widget->window();
    const QPoint inWindow = widget->mapTo(window, widget->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inWindow);
    QCoreApplication::processEvents();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inWindow);
    QCoreApplication::processEvents();
}
