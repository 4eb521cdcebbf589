#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace ui {

// The editing state of a text input: it begins when the input takes the focus and ends when the focus moves
// elsewhere in the window. Stands for the on-screen keyboard in the keyboard notifications. An input asked to
// become first responder before it is on screen (its screen is on its way) takes the focus as it comes on.
class TextInputEditing : public QObject {
    Q_OBJECT
public:
    TextInputEditing(QWidget* input, std::function<void()> began, std::function<void()> ended);
    ~TextInputEditing() override;

    bool isEditing() const { return m_editing; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_input;
    std::function<void()> m_began;
    std::function<void()> m_ended;
    bool m_editing = false;
    bool m_focusWhenShown = false;
};

}  // namespace ui
