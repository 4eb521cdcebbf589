/*
 * Draws a row of equally wide tab items, each an image above an optional title, and turns clicks
 * and keys into itemTapped signals that carry an index. Items are read through livePointers, and
 * the selection, focus and hit tests all index that list. The selection and the keyboard focus
 * each keep an index: setting the selection moves the focus too, arrows move only the focus, and
 * Space or Return tap the focused item.
 */
#include "Platform/UI/TabBar.h"

#include "Platform/UI/Appearance.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/LivePointers.h"
#include "Platform/UI/TabBarItem.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace ui {

namespace {

// Sizes are in points: with a title, the image area begins 4 below the top and ends above the
// title's 12 plus a 2-point bottom margin.
constexpr double imageTop = 4;
constexpr double titleHeight = 12;
constexpr double titleBottomMargin = 2;
constexpr double titleFontSize = 10;
const Color defaultBarColor = Color::fromWhite(0.97);
const Color hairlineColor(0, 0, 0, 0.3);
constexpr double focusRadius = 6;
constexpr double focusPenWidth = 2;
constexpr double focusAlpha = 0.6;

}  // namespace

TabBar::TabBar(QWidget* parent)
    : View(parent)
{
    setObjectName(QStringLiteral("tabBar"));
    // The appearance defaults are read once, here.
    const Appearance::TabBar& defaults = Appearance::tabBar();
    m_barTintColor = defaults.barTintColor;
    m_translucent = defaults.translucent;
    m_backgroundImage = defaults.backgroundImage;
    m_shadowImage = defaults.shadowImage;
    setFocusPolicy(Qt::TabFocus);
}

QList<TabBarItem*> TabBar::items() const
{
    return livePointers(m_items);
}

void TabBar::setItems(const QList<TabBarItem*>& items)
{
    // Old items are disconnected so their changes stop repainting this bar; null entries are
    // skipped.
    for (const auto& item : std::as_const(m_items)) {
        if (item)
            disconnect(item, nullptr, this, nullptr);
    }
    m_items.clear();
    for (TabBarItem* item : items) {
        m_items.append(item);
        // Any change to an item repaints the whole bar; qOverload picks the update that takes no
        // arguments.
        connect(item, &TabBarItem::changed, this, qOverload<>(&QWidget::update));
    }
    update();
}

void TabBar::setSelectedIndex(int index)
{
    // There is no range check: an index outside the items gives no selected item and no
    // highlighted slot, and the focus moves with it.
    m_selectedIndex = index;
    m_focusedIndex = index;
    update();
}

TabBarItem* TabBar::selectedItem() const
{
    const QList<TabBarItem*> shown = items();
    return m_selectedIndex >= 0 && m_selectedIndex < shown.size() ? shown[m_selectedIndex] : nullptr;
}

void TabBar::setBarTintColor(std::optional<Color> color)
{
    m_barTintColor = color;
    update();
}

void TabBar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    update();
}

QRectF TabBar::itemRect(int index, int count, const QSizeF& barSize)
{
    // For example, a 375-wide bar with 5 items gives slots 75 wide, and item 2 starts at x 150.
    if (count <= 0 || index < 0 || index >= count)
        return QRectF();
    const double width = barSize.width() / count;
    return QRectF(index * width, 0, width, barSize.height());
}

QRectF TabBar::imageRect(const QRectF& itemRect, const QSizeF& imageSize, bool hasTitle)
{
    if (imageSize.isEmpty())
        return QRectF();
    // Images are only scaled down, never up: with a maximum side of 30, a 60 by 40 image gets
    // scale 0.5 and becomes 30 by 20.
    const double scale = std::min({1.0, maximumImageSide / imageSize.width(), maximumImageSide / imageSize.height()});
    const QSizeF size = imageSize * scale;
    const double areaTop = hasTitle ? imageTop : 0;
    // With a title, the image is centred in the space between imageTop and the title; without one,
    // in the full height.
    const double areaHeight = hasTitle ? itemRect.height() - titleHeight - titleBottomMargin - imageTop
                                       : itemRect.height();
    return QRectF(QPointF(itemRect.center().x() - size.width() / 2, areaTop + (areaHeight - size.height()) / 2),
                  size);
}

QRectF TabBar::titleRect(const QRectF& itemRect)
{
    return QRectF(itemRect.left(), itemRect.bottom() - titleHeight - titleBottomMargin, itemRect.width(),
                  titleHeight);
}

std::optional<Image> TabBar::shownImage(int index) const
{
    const QList<TabBarItem*> shown = items();
    if (index < 0 || index >= shown.size())
        return std::nullopt;
    TabBarItem* item = shown[index];
    // The selected image shows only for the selected item and only when it has one; otherwise the
    // plain image shows.
    if (index == m_selectedIndex && item->selectedImage())
        return item->selectedImage();
    return item->image();
}

std::optional<Color> TabBar::shownTint(int index) const
{
    const std::optional<Image> image = shownImage(index);
    // AlwaysOriginal images get no tint and keep their own colours.
    if (image && image->renderingMode() == Image::RenderingMode::AlwaysOriginal)
        return std::nullopt;
    return index == m_selectedIndex ? tintColor() : m_unselectedItemTintColor;
}

Color TabBar::displayedBarColor() const
{
    const Color colour = m_barTintColor.value_or(defaultBarColor);
    // A translucent bar caps the alpha at 0.92, while an opaque bar forces it to 1.
    return m_translucent ? colour.withAlpha(std::min(colour.alphaComponent(), 0.92)) : colour.withAlpha(1);
}

QSizeF TabBar::sizeThatFits(const QSizeF& size) const
{
    return QSizeF(size.width(), height);
}

void TabBar::draw(QPainter& painter)
{
    const QRectF area = bounds();
    painter.fillRect(area, displayedBarColor().toQColor());
    if (m_backgroundImage && !m_backgroundImage->isNull())
        m_backgroundImage->draw(painter, area);
    // With no shadow image, a half-point hairline is drawn; a shadow image that is set but null
    // draws nothing.
    if (!m_shadowImage)
        painter.fillRect(QRectF(0, 0, area.width(), 0.5), hairlineColor.toQColor());
    else if (!m_shadowImage->isNull())
        m_shadowImage->draw(painter, QRectF(0, 0, area.width(), m_shadowImage->size().height()));

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(Font::systemFont(titleFontSize).toQFont());
    const QList<TabBarItem*> shown = items();
    for (int index = 0; index < shown.size(); ++index) {
        const QRectF slot = itemRect(index, int(shown.size()), area.size());
        const bool hasTitle = !shown[index]->title().isEmpty();
        const std::optional<Color> tint = shownTint(index);
        if (const std::optional<Image> image = shownImage(index)) {
            // A tint recolours template images only, so a non-template image is turned into one
            // first.
            const Image drawn = tint && !image->isTemplate()
                                    ? image->withRenderingMode(Image::RenderingMode::AlwaysTemplate)
                                    : *image;
            drawn.draw(painter, imageRect(slot, image->size(), hasTitle), tint ? tint->toQColor() : QColor());
        }
        if (hasTitle) {
            painter.setPen((index == m_selectedIndex ? tintColor() : m_unselectedItemTintColor).toQColor());
            painter.drawText(titleRect(slot), Qt::AlignCenter, shown[index]->title());
        }
        if (hasFocus() && index == m_focusedIndex) {
            painter.save();
            painter.setPen(QPen(tintColor().withAlpha(focusAlpha).toQColor(), focusPenWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(slot.adjusted(1, 1, -1, -1), focusRadius, focusRadius);
            painter.restore();
        }
    }
}

void TabBar::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press makes the release come to this bar.
    event->accept();
}

void TabBar::mouseReleaseEvent(QMouseEvent* event)
{
    const int count = int(items().size());
    for (int index = 0; index < count; ++index) {
        // The first slot holding the point wins; a release outside every slot emits nothing.
        if (itemRect(index, count, bounds().size()).contains(event->position())) {
            emit itemTapped(index);
            break;
        }
    }
    event->accept();
}

void TabBar::keyPressEvent(QKeyEvent* event)
{
    const int count = int(items().size());
    // A key with any modifier but the keypad one is passed on, so shortcuts are left alone.
    if (count == 0 || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        View::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Round the items, as the arrows go round a desktop's tabs.
        m_focusedIndex = (std::clamp(m_focusedIndex, 0, count - 1) + (event->key() == Qt::Key_Right ? 1 : count - 1))
                         % count;
        update();
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Auto-repeats are ignored, so holding the key taps only once.
        if (!event->isAutoRepeat() && m_focusedIndex >= 0 && m_focusedIndex < count)
            emit itemTapped(m_focusedIndex);
        break;
    default: View::keyPressEvent(event); return;
    }
    event->accept();
}

void TabBar::focusInEvent(QFocusEvent* event)
{
    View::focusInEvent(event);
    // The focus starts on the selected item, or on the first when none is selected.
    m_focusedIndex = std::max(m_selectedIndex, 0);
    update();
}

void TabBar::focusOutEvent(QFocusEvent* event)
{
    View::focusOutEvent(event);
    // Repaints so the focus ring goes away.
    update();
}

}  // namespace ui
