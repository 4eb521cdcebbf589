#pragma once

#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/View.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <optional>

namespace ui {

// A tappable button with a title, title colour and image for each state; a state without its own falls back to
// the normal one. A system button draws in the tint colour and tints its images; a custom one keeps them.
class Button : public View {
    Q_OBJECT
public:
    enum class Type { Custom, System };
    enum class State { Normal, Highlighted, Disabled, Selected };

    explicit Button(Type type = Type::System, QWidget* parent = nullptr);
    Button(Type type, const QRectF& frame, QWidget* parent = nullptr);
    ~Button() override;

    Type buttonType() const { return m_type; }

    QString title(State state) const;
    void setTitle(const QString& title, State state = State::Normal);
    Color titleColor(State state) const;
    void setTitleColor(const Color& color, State state = State::Normal);
    Image image(State state) const;
    void setImage(const Image& image, State state = State::Normal);

    // The state that shows: disabled, else highlighted while pressed, else selected, else normal.
    State state() const;
    QString currentTitle() const { return title(state()); }
    Color currentTitleColor() const { return titleColor(state()); }
    Image currentImage() const { return image(state()); }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    // Enabled is the widget's own enabled state (QWidget::setEnabled).

    // The label that shows the current title.
    Label* titleLabel() const { return m_titleLabel; }
    void setTitleFont(const Font& font);

    QSizeF sizeThatFits(const QSizeF& size) const override;
    void layoutSubviews() override;
    void tintColorDidChange() override;

    // Sends the tap's actions as a touch lifted inside the button would.
    void sendActions();

signals:
    void tapped();

protected:
    void draw(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;


private:
    void refresh();
    QRectF imageRect() const;
    void setHighlighted(bool highlighted);

    Type m_type;
    QHash<State, QString> m_titles;
    QHash<State, Color> m_titleColors;
    QHash<State, Image> m_images;
    bool m_selected = false;
    bool m_highlighted = false;
    QPointer<Label> m_titleLabel;
};

}  // namespace ui
