#pragma once

#include "Platform/UI/View.h"

#include <QPointer>

#include <functional>

namespace ui {
class AlertBox;
}

namespace contacts {

// The question whether the application may read the contacts, drawn as the application's alerts are and laid
// over its window. Only a click on a button answers, or Return once the prompt has shown for half a second, so
// that keys typed while it opens never do; Escape leaves it open.
class ContactsAccessPrompt : public ui::View {
    Q_OBJECT
public:
    using Answer = std::function<void(bool allow)>;

    // Shows the prompt over the application's window (in a window of its own without one). answer runs once,
    // on the main thread; the prompt then goes.
    static void ask(Answer answer);

    bool acceptsReturn() const { return m_acceptsReturn; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void layoutSubviews() override;
    void showEvent(QShowEvent* event) override;

private:
    ContactsAccessPrompt(Answer reply, QWidget* host);
    void answer(bool allow);

    Answer m_answer;
    ui::AlertBox* m_box = nullptr;
    QPointer<QWidget> m_focusBefore;
    bool m_acceptsReturn = false;
    bool m_answered = false;
};

}  // namespace contacts
