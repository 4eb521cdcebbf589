#pragma once

#include <QLineEdit>

namespace ui {

// The line edit inside a text field, with a phone's focus habits: taking the focus selects nothing (a field
// the focus comes back to keeps its text from the next key), and when editing ends the field shows its start.
class TextFieldInput : public QLineEdit {
public:
    explicit TextFieldInput(QWidget* parent = nullptr);
    ~TextFieldInput() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

};

}  // namespace ui
