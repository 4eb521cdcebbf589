#pragma once

#include "Platform/UI/TextRange.h"

#include <QString>

namespace ui {

class TextField;

// What a text field asks and tells its delegate. Every answer defaults to yes.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;

    // Asked before an edit (typing, paste, delete, undo) is applied; false refuses it.
    virtual bool textFieldShouldChangeCharacters(TextField* textField, const TextRange& range,
                                                 const QString& replacement)
    {
        (void)textField, (void)range, (void)replacement;
        return true;
    }
    // After an edit by the person was applied.
    virtual void textFieldDidChange(TextField* textField) { (void)textField; }
    virtual void textFieldDidBeginEditing(TextField* textField) { (void)textField; }
    virtual void textFieldDidEndEditing(TextField* textField) { (void)textField; }
    virtual bool textFieldShouldReturn(TextField* textField)
    {
        (void)textField;
        return true;
    }
};

}  // namespace ui
