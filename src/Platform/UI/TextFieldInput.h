#pragma once

#include <QLineEdit>

namespace ui {

// The line edit inside a text field, with a phone's focus habits: taking the focus selects nothing (a field
// the focus comes back to keeps its text from the next key), and when editing ends the field shows its start.
// The focus given back once a popup (an alert, a prompt) goes finds the caret and selection where they were.
class TextFieldInput : public QLineEdit {
public:
    explicit TextFieldInput(QWidget* parent = nullptr);
    ~TextFieldInput() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_caretAtFocusOut = 0;
    int m_selectionStartAtFocusOut = -1;
    int m_selectionLengthAtFocusOut = 0;
};

}  // namespace ui
