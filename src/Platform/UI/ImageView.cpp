/*
 * Lays an image out in the view's bounds according to a content mode and draws it, tinted with the
 * view's tint colour. The setters only store the value and ask for a repaint. Each draw works out
 * the target rectangle again from the current frame, so nothing about the layout is cached.
 */
#include "Platform/UI/ImageView.h"

#include <QPainter>

#include <algorithm>

namespace ui {

ImageView::ImageView(QWidget* parent) : ImageView(QRectF(), parent) {}

ImageView::ImageView(const Image& image, QWidget* parent)
    : ImageView(QRectF(QPointF(0, 0), image.size()), parent)
{
    // Assigned after delegating, because the delegated constructor only takes the frame, sized to
    // the image.
    m_image = image;
}

ImageView::ImageView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    setUserInteractionEnabled(false);
}

ImageView::~ImageView() = default;

void ImageView::setImage(const Image& image)
{
    m_image = image;
    update();
}

void ImageView::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
    update();
}

QSizeF ImageView::sizeThatFits(const QSizeF&) const
{
    return m_image.size();
}

QRectF ImageView::imageRect(const QSizeF& imageSize, const QRectF& bounds, ContentMode mode)
{
    // An empty image size would divide by zero below, so no rectangle is returned.
    if (imageSize.isEmpty())
        return QRectF();
    switch (mode) {
    case ContentMode::ScaleToFill: return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        const double sx = bounds.width() / imageSize.width();
        const double sy = bounds.height() / imageSize.height();
        // Example: a 100×50 image in 200×200 bounds gives sx 2 and sy 4. Fit takes 2, giving
        // 200×100 centred vertically; fill takes 4, giving 400×200, which spills over the sides.
        const double scale = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        QRectF rect(QPointF(0, 0), imageSize * scale);
        rect.moveCenter(bounds.center());
        return rect;
    }
    case ContentMode::Center: {
        QRectF rect(QPointF(0, 0), imageSize);
        rect.moveCenter(bounds.center());
        return rect;
    }
    }
    // Reached only for a value outside the enumeration.
    return bounds;
}

void ImageView::draw(QPainter& painter)
{
    if (m_image.isNull())
        return;
    // The view's own coordinates, taken from the frame size.
    const QRectF area(QPointF(0, 0), frame().size());
    m_image.draw(painter, imageRect(m_image.size(), area, m_contentMode), tintColor().toQColor());
}

}  // namespace ui
