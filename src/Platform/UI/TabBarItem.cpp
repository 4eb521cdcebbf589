/*
 * Holds a tab's title, images and tag; each setter stores its value and emits changed, so a
 * watcher repaints. Both images pass through withoutNull, so a null image is kept as no image at
 * all.
 */
#include "Platform/UI/TabBarItem.h"

namespace ui {

namespace {

std::optional<Image> withoutNull(std::optional<Image> image)
{
    if (image && image->isNull())
        return std::nullopt;
    return image;
}

}  // namespace

TabBarItem::TabBarItem(QObject* parent)
    : QObject(parent)
{
}

TabBarItem::TabBarItem(const QString& title, std::optional<Image> image, int tag, QObject* parent)
    : QObject(parent)
    , m_title(title)
    , m_image(withoutNull(std::move(image)))
    , m_tag(tag)
{
}

void TabBarItem::setTitle(const QString& title)
{
    m_title = title;
    emit changed();
}

void TabBarItem::setImage(std::optional<Image> image)
{
    m_image = withoutNull(std::move(image));
    emit changed();
}

void TabBarItem::setSelectedImage(std::optional<Image> image)
{
    m_selectedImage = withoutNull(std::move(image));
    emit changed();
}

}  // namespace ui
