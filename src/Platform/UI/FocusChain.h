#pragma once

class QWidget;

namespace ui {

// Tab through the screen on top: a screen presented over the window (the topmost child that covers it) keeps
// the focus among its own fields and buttons, as the screens below it cannot be touched either.
class FocusChain {
public:
    // Moves the focus from `from` to the next (or previous) input that takes Tab; false when there is none.
    static bool moveFocus(QWidget* from, bool next);
};

}  // namespace ui
