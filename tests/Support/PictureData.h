#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>

// PNG bytes of a picture filled with one colour, as a contact photo or an image file would hold them.
QByteArray pngPicture(const QSize& size, const QColor& color);
