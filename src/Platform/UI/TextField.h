#pragma once

#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/KeyboardType.h"
#include "Platform/UI/TextAlignment.h"
#include "Platform/UI/TextInputEditing.h"
#include "Platform/UI/TextRange.h"
#include "Platform/UI/View.h"

#include <QPointer>

class QLineEdit;

namespace ui {

class TextFieldDelegate;

// A one-line text input. Edits by the person are offered to the delegate before they count; a refused edit
// leaves the text as it was. Setting the text from code asks nobody.
class TextField : public View {
    Q_OBJECT
public:
    enum class BorderStyle { None, Line, Bezel, RoundedRect };

    explicit TextField(QWidget* parent = nullptr);
    explicit TextField(const QRectF& frame, QWidget* parent = nullptr);
    ~TextField() override;

    QString text() const;
    void setText(const QString& text);
    QString placeholder() const;
    void setPlaceholder(const QString& placeholder);
    Font font() const { return m_font; }
    void setFont(const Font& font);
    Color textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(BorderStyle style);
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type);

    TextFieldDelegate* delegate() const { return m_delegate; }
    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }

    bool becomeFirstResponder() { return m_editing->becomeFirstResponder(); }
    bool resignFirstResponder() { return m_editing->resignFirstResponder(); }
    bool isFirstResponder() const { return m_editing->isFirstResponder(); }
    bool isEditing() const { return m_editing->isEditing(); }

    // The Qt input inside, for tests that type into it.
    QLineEdit* lineEdit() const { return m_edit; }

    void layoutSubviews() override;

signals:
    void editingDidBegin();
    void editingChanged();
    void editingDidEnd();

protected:
    void draw(QPainter& painter) override;

private:
    void userEdited(const QString& newText);
    void rememberSelection();
    void applyStyle();

    QLineEdit* m_edit = nullptr;
    TextFieldDelegate* m_delegate = nullptr;
    QString m_committedText;
    TextRange m_selectionBeforeEdit;
    Font m_font;
    Color m_textColor = Color::black();
    TextAlignment m_alignment = TextAlignment::Natural;
    BorderStyle m_borderStyle = BorderStyle::None;
    KeyboardType m_keyboardType = KeyboardType::Default;
    TextInputEditing* m_editing = nullptr;
    // While the delegate decides on an edit the input already shows; whether it set the text meanwhile.
    bool m_deciding = false;
    bool m_setWhileDeciding = false;
};

}  // namespace ui
