/*
 * Saves the main screen's bounds and the animation switch, then sets bounds at the origin with the
 * given size and turns animations off; the destructor restores both values.
 */
#include "Support/TestScreen.h"

#include "Platform/UI/Animations.h"
#include "Platform/UI/Screen.h"

TestScreen::TestScreen(const QSizeF& size)
    : m_savedBounds(ui::Screen::main().bounds())
    , m_savedAnimations(ui::Animations::enabled())
{
    ui::Screen::main().setBounds(QRectF(QPointF(0, 0), size));
    ui::Animations::setEnabled(false);
}

TestScreen::~TestScreen()
{
    ui::Screen::main().setBounds(m_savedBounds);
    ui::Animations::setEnabled(m_savedAnimations);
}
