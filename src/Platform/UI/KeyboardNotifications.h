#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace ui {

// The on-screen keyboard's will-show and will-hide notifications. On a desktop a text input taking the focus
// stands for the keyboard coming up, and the focus leaving every text input for it going away; the focus moving
// from one text input to another keeps it up (a will-show, no will-hide).
class KeyboardNotifications : public QObject {
    Q_OBJECT
public:
    static KeyboardNotifications& defaultCenter();

    bool isKeyboardShown() const { return m_shown; }

    // Text inputs of the toolkit report their editing here.
    void textInputBeganEditing(QWidget* input);
    void textInputEndedEditing(QWidget* input);
    // An input that was editing is being destroyed.
    void textInputWentAway();

signals:
    void keyboardWillShow();
    void keyboardWillHide();

private:
    KeyboardNotifications() = default;
    void hide();

    bool m_shown = false;
    QPointer<QWidget> m_editingInput;
};

}  // namespace ui
