#pragma once

#include "Platform/UI/TextRange.h"

#include <QString>

namespace ui {

class TextView;

// What a text view asks and tells its delegate. Every answer defaults to yes.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;

    // Asked before an edit (typing, paste, delete, undo) is applied; false refuses it. The delegate may change
    // the text view itself and still answer yes: the edit then lands in the text it left.
    virtual bool textViewShouldChangeText(TextView* textView, const TextRange& range, const QString& replacement)
    {
        (void)textView, (void)range, (void)replacement;
        return true;
    }
    virtual void textViewDidChange(TextView* textView) { (void)textView; }
    virtual void textViewDidBeginEditing(TextView* textView) { (void)textView; }
    virtual void textViewDidEndEditing(TextView* textView) { (void)textView; }
};

}  // namespace ui
