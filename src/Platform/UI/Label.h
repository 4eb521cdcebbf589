#pragma once

#include "Platform/UI/AttributedString.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/TextAlignment.h"
#include "Platform/UI/View.h"

#include <QTextLayout>

#include <memory>
#include <optional>

namespace ui {

// Text in one font and colour, or an attributed text whose runs colour parts of it. The text is centred
// vertically in the bounds; numberOfLines 0 means no limit. Touches go through it.
class Label : public View {
    Q_OBJECT
public:
    enum class LineBreakMode { WordWrapping, CharWrapping, Clipping, TruncatingHead, TruncatingTail, TruncatingMiddle };

    explicit Label(QWidget* parent = nullptr);
    explicit Label(const QRectF& frame, QWidget* parent = nullptr);
    ~Label() override;

    // The plain text, also of an attributed text; a null text shows nothing.
    QString text() const;
    void setText(const QString& text);
    std::optional<AttributedString> attributedText() const { return m_attributedText; }
    void setAttributedText(const AttributedString& text);

    Font font() const { return m_font; }
    void setFont(const Font& font);
    Color textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);

    // The text's size when wrapped at the given width (none for a width of 0). A label of more than one line
    // that is sized to fit keeps its width and takes the height of its wrapped text.
    QSizeF sizeThatFits(const QSizeF& size) const override;
    void sizeToFit() override;
    // The colour a code unit of the text shows in.
    Color colorAt(qsizetype index) const;

protected:
    void draw(QPainter& painter) override;

private:
    struct TextLayout {
        std::unique_ptr<QTextLayout> layout;
        QSizeF size;
    };
    TextLayout layoutText(double width) const;
    TextLayout layoutText(const QString& text, const QList<QTextLayout::FormatRange>& formats, double width,
                          bool& truncated) const;
    QList<QTextLayout::FormatRange> formats(qsizetype limit) const;

    QString m_text;
    std::optional<AttributedString> m_attributedText;
    Font m_font;
    Color m_textColor = Color::black();
    TextAlignment m_alignment = TextAlignment::Natural;
    int m_numberOfLines = 1;
    LineBreakMode m_lineBreakMode = LineBreakMode::TruncatingTail;
};

}  // namespace ui
