#pragma once

class QWidget;

namespace ui {

// Tab through the screen on top: a screen presented over the window (the topmost child that covers it) keeps
// the focus among its own fields and buttons, as the screens below it cannot be touched either.
class FocusChain {
public:
    // Moves the focus from `from` to the next (or previous) input that takes Tab; false when there is none.
    static bool moveFocus(QWidget* from, bool next);
    // Takes the focus from `leaving` and everything in it, so that it goes nowhere until Tab or a screen gives
    // it; hiding a widget that holds the focus would hand it on to whatever comes next in the window.
    static void letGo(QWidget* leaving);
    // Takes the focus from anything outside `kept` (the whole window when `kept` is null).
    static void keepWithin(QWidget* kept);
    // What the person can reach in the window: the screen presented over it, else the window itself.
    static QWidget* topScreen(QWidget* window);
};

}  // namespace ui
