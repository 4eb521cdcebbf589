#pragma once

#include <QRectF>
#include <QSizeF>

// While it lives: the main screen has the given size and animations are off, so that tests see end states at once.
class TestScreen {
public:
    explicit TestScreen(const QSizeF& size = QSizeF(320, 480));
    ~TestScreen();
    TestScreen(const TestScreen&) = delete;
    TestScreen& operator=(const TestScreen&) = delete;

private:
    QRectF m_savedBounds;
    bool m_savedAnimations;
};
