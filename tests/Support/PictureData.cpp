/*
 * Builds an ARGB image of the given size filled with one colour and encodes it as PNG into an
 * in-memory byte array.
 */
#include "Support/PictureData.h"

#include <QBuffer>
#include <QImage>

QByteArray pngPicture(const QSize& size, const QColor& color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
