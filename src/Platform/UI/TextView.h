#pragma once

#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/KeyboardType.h"
#include "Platform/UI/TextAlignment.h"
#include "Platform/UI/TextChange.h"
#include "Platform/UI/TextInputEditing.h"
#include "Platform/UI/TextRange.h"
#include "Platform/UI/View.h"

#include <optional>

class QTextEdit;

namespace ui {

class TextViewDelegate;

// A multi-line plain-text input. Edits by the person are offered to the delegate before they count, and
// did-change follows every applied one; setting the text from code asks and tells nobody. A text the delegate
// put in place of an edit it refused stays one undo away from the text the edit was made in.
class TextView : public View {
    Q_OBJECT
public:
    explicit TextView(QWidget* parent = nullptr);
    explicit TextView(const QRectF& frame, QWidget* parent = nullptr);
    ~TextView() override;

    QString text() const;
    void setText(const QString& text);
    Font font() const { return m_font; }
    void setFont(const Font& font);
    // None shows the default colour (black) and compares unequal to every colour.
    std::optional<Color> textColor() const { return m_textColor; }
    void setTextColor(std::optional<Color> color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    void setEditable(bool editable);
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type);

    TextRange selectedRange() const;
    void setSelectedRange(const TextRange& range);

    // The size of the laid-out text at the view's width.
    QSizeF contentSize() const;

    // While the delegate decides on an edit: whether the edit is the person's undo.
    bool isUndoing() const { return m_undoing; }

    TextViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(TextViewDelegate* delegate) { m_delegate = delegate; }

    bool becomeFirstResponder() { return m_editing->becomeFirstResponder(); }
    bool resignFirstResponder() { return m_editing->resignFirstResponder(); }
    bool isFirstResponder() const { return m_editing->isFirstResponder(); }
    bool isEditing() const { return m_editing->isEditing(); }

    // The Qt input inside, for tests that type into it.
    QTextEdit* textEdit() const { return m_edit; }

    void layoutSubviews() override;
    QSizeF sizeThatFits(const QSizeF& size) const override;

signals:
    void textChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void documentChanged();
    void replaceText(const QString& text, qsizetype caret);
    void keepRedoSteps();
    bool redoKeptStep();
    bool undoKeptStep();
    // Puts the edit in as the person's own, where it stands in the text now.
    void offerEdit(const TextChange& edit);
    void rememberHistory();
    void applyStyle();

    QTextEdit* m_edit = nullptr;
    TextViewDelegate* m_delegate = nullptr;
    QString m_committedText;
    Font m_font;
    std::optional<Color> m_textColor;
    TextAlignment m_alignment = TextAlignment::Natural;
    KeyboardType m_keyboardType = KeyboardType::Default;
    TextInputEditing* m_editing = nullptr;
    bool m_settingText = false;
    // While the delegate decides on an edit the input already shows; whether it set the text meanwhile.
    bool m_deciding = false;
    bool m_setWhileDeciding = false;
    struct DocumentChange {
        int position;
        int removed;
        int added;
    };
    std::optional<DocumentChange> m_lastChange;
    TextRange m_selectionBeforeEdit;
    // Redo steps the input lost when the delegate set the text while answering an undo; the next one last.
    QList<TextChange> m_keptRedo;
    bool m_redoingKept = false;
    // The text before an edit that the delegate refused by setting another, which the input's history lost; an
    // undo goes back to it once that history is spent, from the text the delegate set.
    struct KeptUndo {
        QString from;
        QString to;
    };
    std::optional<KeptUndo> m_keptUndo;
    bool m_undoingKept = false;
    bool m_undoingByKey = false;
    bool m_undoing = false;
    // The input's history as last seen, to tell its own undo and redo from a new edit.
    int m_undoSteps = 0;
    int m_redoSteps = 0;
    bool m_commandAdded = false;
};

}  // namespace ui
