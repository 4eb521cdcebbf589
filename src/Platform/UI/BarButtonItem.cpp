/*
 * Holds a bar button's title, image, system item and enabled flag. Each setter emits changed() so
 * that the bar can redraw, and trigger() turns a tap into triggered() only while the item is
 * enabled.
 */
#include "Platform/UI/BarButtonItem.h"

namespace ui {

BarButtonItem::BarButtonItem(QObject* parent)
    : QObject(parent)
{
}

BarButtonItem::BarButtonItem(const QString& title, QObject* parent)
    : QObject(parent)
    , m_title(title)
{
}

BarButtonItem::BarButtonItem(SystemItem item, QObject* parent)
    : QObject(parent)
    , m_systemItem(item)
{
}

BarButtonItem::BarButtonItem(const Image& image, QObject* parent)
    : QObject(parent)
{
    // A null image is not stored, so image() reports none rather than an empty image; setImage
    // keeps the same rule.
    if (!image.isNull())
        m_image = image;
}

void BarButtonItem::setTitle(const QString& title)
{
    m_title = title;
    emit changed();
}

void BarButtonItem::setImage(std::optional<Image> image)
{
    m_image = image && !image->isNull() ? image : std::nullopt;
    emit changed();
}

QString BarButtonItem::displayedTitle() const
{
    // A system item's fixed word wins over any title, so setTitle on a system item has no visible
    // effect.
    if (!m_systemItem)
        return m_title;
    switch (*m_systemItem) {
    case SystemItem::Done:
        return QStringLiteral("Done");
    case SystemItem::Cancel:
        return QStringLiteral("Cancel");
    case SystemItem::Edit:
        return QStringLiteral("Edit");
    case SystemItem::Save:
        return QStringLiteral("Save");
    case SystemItem::Add:
        return QStringLiteral("+");
    }
    // Reached only when the enum holds a value outside the listed cases.
    return m_title;
}

void BarButtonItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    emit changed();
}

void BarButtonItem::trigger()
{
    // A disabled item swallows the tap silently.
    if (m_enabled)
        emit triggered();
}

}  // namespace ui
