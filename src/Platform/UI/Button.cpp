/*
 * A button as a View holding a title label. Every change of title, colour, image, selection,
 * highlight, font, tint or enabled state goes through refresh(), which copies the current state's
 * title and colour into the label, then lays out and repaints. Per-state values live in hashes and
 * fall back to the normal state. Mouse press, move and release drive the highlight and send
 * tapped() only on a release inside; Space, Return and Enter send it from the keyboard. draw()
 * paints a focus ring and the current image beside the title.
 */
#include "Platform/UI/Button.h"

#include "Platform/UI/Label.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace ui {

Button::Button(Type type, QWidget* parent) : Button(type, QRectF(), parent) {}

Button::Button(Type type, const QRectF& frame, QWidget* parent) : View(frame, parent), m_type(type)
{
    m_titleLabel = new Label(QRectF());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(Font::systemFont(15));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    addSubview(m_titleLabel);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab, as the desktop's buttons are; a click gives no focus.
    setFocusPolicy(Qt::TabFocus);
    // Running refresh here means a button with no title starts with its label hidden.
    refresh();
}

Button::~Button() = default;

QString Button::title(State state) const
{
    // A state without its own title takes the normal one; with neither, the title is an empty
    // string.
    return m_titles.value(state, m_titles.value(State::Normal));
}

void Button::setTitle(const QString& title, State state)
{
    m_titles.insert(state, title);
    refresh();
}

Color Button::titleColor(State state) const
{
    // A colour set for this very state wins over every default below.
    if (auto it = m_titleColors.constFind(state); it != m_titleColors.constEnd())
        return *it;
    // System buttons derive their disabled grey at half alpha and, when highlighted, the normal
    // colour (or the tint) at 0.2 alpha, unless that state has a colour of its own.
    if (m_type == Type::System) {
        switch (state) {
        case State::Disabled: return Color::fromWhite(0.5, 0.5);
        case State::Highlighted: return m_titleColors.value(State::Normal, tintColor()).withAlpha(0.2);
        default: break;
        }
    }
    // Otherwise the normal colour applies, else the tint for system buttons and white for custom
    // ones.
    return m_titleColors.value(State::Normal, m_type == Type::System ? tintColor() : Color::white());
}

void Button::setTitleColor(const Color& color, State state)
{
    m_titleColors.insert(state, color);
    refresh();
}

Image Button::image(State state) const
{
    return m_images.value(state, m_images.value(State::Normal));
}

void Button::setImage(const Image& image, State state)
{
    m_images.insert(state, image);
    refresh();
}

Button::State Button::state() const
{
    if (!isEnabled())
        return State::Disabled;
    if (m_highlighted)
        return State::Highlighted;
    if (m_selected)
        return State::Selected;
    return State::Normal;
}

void Button::setSelected(bool selected)
{
    m_selected = selected;
    refresh();
}

void Button::setHighlighted(bool highlighted)
{
    // Returns early when nothing changes, since mouseMoveEvent calls this on every drag step and
    // each refresh lays out and repaints.
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    refresh();
}

void Button::setTitleFont(const Font& font)
{
    m_titleLabel->setFont(font);
    refresh();
}

void Button::refresh()
{
    const QString shown = currentTitle();
    if (m_titleLabel->text() != shown)
        m_titleLabel->setText(shown);
    m_titleLabel->setTextColor(currentTitleColor());
    // An empty title hides the label; imageRect also leaves the title out of the centred group
    // then.
    m_titleLabel->setHidden(shown.isEmpty());
    // Layout is forced at once so the label's frame fits the new title before the repaint.
    setNeedsLayout();
    layoutIfNeeded();
    update();
}

void Button::tintColorDidChange()
{
    // A system button's title colour comes from the tint.
    refresh();
}

QSizeF Button::sizeThatFits(const QSizeF&) const
{
    // The offered size is ignored: width is title plus image side by side and height is the taller
    // of the two, rounded up; a 40.3×18 title and a 20×20 image give 61×20.
    const QSizeF titleSize = m_titleLabel->sizeThatFits(QSizeF());
    // A missing image has an invalid size (-1 by -1), which would take a point off the title's width.
    const Image image = currentImage();
    const QSizeF imageSize = image.isNull() ? QSizeF(0, 0) : image.size();
    const double width = titleSize.width() + imageSize.width();
    const double height = std::max(titleSize.height(), imageSize.height());
    return QSizeF(std::ceil(width), std::ceil(std::max(height, 0.0)));
}

QRectF Button::imageRect() const
{
    const QSizeF imageSize = currentImage().size();
    // With no image there is no image rect, and layoutSubviews then centres the title alone.
    if (imageSize.isEmpty())
        return QRectF();
    const QSizeF titleSize = currentTitle().isEmpty() ? QSizeF() : m_titleLabel->sizeThatFits(QSizeF());
    // Image and title sit side by side, centred together; an image larger than the button shrinks to fit.
    const QSizeF area = frame().size();
    double scale = 1;
    // Scaling keeps the aspect ratio: a 60×30 image in a 40×40 button scales by min(40/60, 40/30)
    // = 2/3 to 40×20.
    if (imageSize.width() > area.width() || imageSize.height() > area.height())
        scale = std::min(area.width() / imageSize.width(), area.height() / imageSize.height());
    const QSizeF shown = imageSize * scale;
    const double groupWidth = shown.width() + titleSize.width();
    // Image and title are centred as one group; in a 100×44 frame, a 20×20 image with a 40-wide
    // title gives group width 60 and an image at (20, 12).
    return QRectF(QPointF((area.width() - groupWidth) / 2, (area.height() - shown.height()) / 2), shown);
}

void Button::layoutSubviews()
{
    const QSizeF area = frame().size();
    const QRectF image = imageRect();
    // The title starts at the image's right edge and gets only the width that remains there.
    const double left = image.isEmpty() ? 0 : image.right();
    const double width = image.isEmpty() ? area.width() : std::max(0.0, area.width() - left);
    QSizeF titleSize = m_titleLabel->sizeThatFits(QSizeF());
    titleSize.setWidth(std::min(titleSize.width(), width));
    // Without an image the title is centred; with one it follows the image directly, matching
    // imageRect's centred group.
    const double x = image.isEmpty() ? (area.width() - titleSize.width()) / 2 : left;
    m_titleLabel->setFrame(QRectF(x, (area.height() - titleSize.height()) / 2, titleSize.width(), titleSize.height()));
}

void Button::draw(QPainter& painter)
{
    if (hasFocus()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(tintColor().withAlpha(0.6).toQColor(), 2));
        painter.setBrush(Qt::NoBrush);
        // Inset by one point so that the 2-point pen, centred on the outline, stays inside the
        // widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        painter.restore();
    }
    const Image shown = currentImage();
    if (shown.isNull())
        return;
    Image drawn = shown;
    // System buttons draw automatic images as templates so they take the tint; custom buttons draw
    // them as they are.
    if (m_type == Type::System && shown.renderingMode() == Image::RenderingMode::Automatic)
        drawn = shown.withRenderingMode(Image::RenderingMode::AlwaysTemplate);
    QColor tint = tintColor().toQColor();
    // Disabled system images use the same half-alpha grey as the disabled title.
    if (state() == State::Disabled && m_type == Type::System)
        tint = Color::fromWhite(0.5, 0.5).toQColor();
    painter.save();
    // Highlighted images dim to 0.3 opacity; save and restore keep that opacity out of later
    // painting.
    if (state() == State::Highlighted)
        painter.setOpacity(0.3);
    drawn.draw(painter, imageRect(), tint);
    painter.restore();
}

void Button::sendActions()
{
    // The mouse and keyboard paths both end here, so a disabled button never emits tapped().
    if (isEnabled())
        emit tapped();
}

void Button::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        View::mousePressEvent(event);
        return;
    }
    setHighlighted(true);
    event->accept();
}

void Button::mouseMoveEvent(QMouseEvent* event)
{
    // While dragging, the highlight follows whether the pointer is still inside, so leaving the
    // button undoes the pressed look.
    if (event->buttons() & Qt::LeftButton)
        setHighlighted(rect().contains(event->position().toPoint()));
    event->accept();
}

void Button::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        View::mouseReleaseEvent(event);
        return;
    }
    // Inside is checked before the highlight clears, and tapped() is emitted last, so handlers see
    // the button unhighlighted; a release outside only cancels.
    const bool inside = rect().contains(event->position().toPoint());
    setHighlighted(false);
    event->accept();
    if (inside)
        sendActions();
}

void Button::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Auto-repeat is ignored so that holding the key sends one tap; the key is accepted either
        // way and does not propagate.
        if (!event->isAutoRepeat())
            sendActions();
        event->accept();
        return;
    default: View::keyPressEvent(event);
    }
}

void Button::focusInEvent(QFocusEvent* event)
{
    View::focusInEvent(event);
    // Repaints so that draw() adds or removes the focus ring.
    update();
}

void Button::focusOutEvent(QFocusEvent* event)
{
    View::focusOutEvent(event);
    update();
}

void Button::changeEvent(QEvent* event)
{
    View::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Disabling in the middle of a press drops the highlight; otherwise the button would show
        // as highlighted when re-enabled, with no release to clear it.
        if (!isEnabled())
            m_highlighted = false;
        refresh();
    }
}

}  // namespace ui
