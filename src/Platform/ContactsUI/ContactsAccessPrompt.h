#pragma once

#include "Platform/UI/View.h"

#include <QList>
#include <QPointer>

class QKeyEvent;
class QPushButton;

#include <functional>

namespace ui {
class AlertBox;
}

namespace contacts {

// The question whether the application may read the contacts, drawn as the application's alerts are and laid
// over its window. A click on a button answers at once; the keys answer only once the prompt has shown for half
// a second, so that keys typed while it opens never do: Return allows (or is the focused button's), Escape
// does not allow, Tab goes round the two buttons and Space presses the focused one.
class ContactsAccessPrompt : public ui::View {
    Q_OBJECT
public:
    using Answer = std::function<void(bool allow)>;

    // Shows the prompt over the application's window (in a window of its own without one). answer runs once,
    // on the main thread; the prompt then goes.
    static void ask(Answer answer);

    bool acceptsKeys() const { return m_acceptsKeys; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void layoutSubviews() override;
    void showEvent(QShowEvent* event) override;

private:
    ContactsAccessPrompt(Answer reply, QWidget* host);
    void answer(bool allow);
    // A key on the prompt, or on its button of that index (-1 for none).
    void answerKey(const QKeyEvent& key, qsizetype focusedButton);
    void moveFocus(bool forward);

    Answer m_answer;
    ui::AlertBox* m_box = nullptr;
    QList<QPushButton*> m_buttons;
    QPointer<QWidget> m_focusBefore;
    bool m_acceptsKeys = false;
    bool m_answered = false;
};

}  // namespace contacts
