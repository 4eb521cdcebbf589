/*
 * Image is a light handle on shared Data holding either an SVG renderer or a premultiplied raster,
 * with a logical size and, for assets, a name; copies share that Data, and withRenderingMode
 * changes only the copy's mode. Loaders try SVG first and then raster formats, and any failure
 * gives a null image with no Data. render rasterizes to device pixels, tinting template images
 * through their alpha, and draw keeps SVG as vectors unless a tint forces a raster.
 */
#include "Platform/UI/Image.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace ui {

struct Image::Data {
    QString name;
    QSizeF size;
    QImage raster;
    std::shared_ptr<QSvgRenderer> svg;
};

namespace {

std::shared_ptr<QSvgRenderer> svgFrom(const QByteArray& bytes)
{
    // The text test is a quick check that skips the SVG parser for raster bytes.
    if (!bytes.contains("<svg"))
        return nullptr;
    auto renderer = std::make_shared<QSvgRenderer>(bytes);
    if (!renderer->isValid())
        return nullptr;
    // Ignoring the aspect ratio stretches the SVG to fill whatever target it is drawn into,
    // matching the raster path.
    renderer->setAspectRatioMode(Qt::IgnoreAspectRatio);
    return renderer;
}

}  // namespace

Image Image::named(const QString& name)
{
    // A name with a slash is refused, so only files directly in the assets folder can be loaded.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return Image();
    // SVG is tried before PNG, so an SVG asset wins when both exist.
    for (const char* extension : {".svg", ".png"}) {
        QFile file(QStringLiteral(":/assets/") + name + QLatin1String(extension));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        Image image = fromData(file.readAll());
        // An asset that opens but fails to decode gives a null image without trying the next
        // extension.
        if (image.isNull())
            return Image();
        // The Data is copied so the name can be set on this image's own Data.
        auto data = std::make_shared<Data>(*image.m_data);
        data->name = name;
        return Image(std::move(data));
    }
    return Image();
}

Image Image::fromData(const QByteArray& data)
{
    if (data.isEmpty())
        return Image();
    if (auto svg = svgFrom(data)) {
        auto result = std::make_shared<Data>();
        result->size = svg->defaultSize();
        result->svg = std::move(svg);
        return Image(std::move(result));
    }
    QImage raster;
    if (!raster.loadFromData(data))
        return Image();
    return fromQImage(raster);
}

Image Image::fromQImage(const QImage& image, double scale)
{
    if (image.isNull() || scale <= 0)
        return Image();
    auto result = std::make_shared<Data>();
    result->raster = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The logical size divides pixels by the scale: a 200 × 100 raster at scale 2 is 100 × 50.
    result->size = QSizeF(image.width() / scale, image.height() / scale);
    return Image(std::move(result));
}

Image Image::drawn(const QSizeF& size, const std::function<void(QPainter& painter)>& paint, double scale)
{
    if (size.isEmpty() || scale <= 0)
        return Image();
    // Pixel sizes round up so the whole size is covered: 10.3 wide at scale 2 gives 21 pixels.
    QImage canvas(QSize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale))),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        if (paint)
            paint(painter);
    }
    Image image = fromQImage(canvas, scale);
    auto data = std::make_shared<Data>(*image.m_data);
    // The requested size replaces the one derived from pixels, so 10.3 stays 10.3 instead of 21 /
    // 2 = 10.5.
    data->size = size;
    image.m_data = std::move(data);
    return image;
}

QString Image::name() const
{
    return m_data ? m_data->name : QString();
}

QSizeF Image::size() const
{
    return m_data ? m_data->size : QSizeF();
}

Image Image::withRenderingMode(RenderingMode mode) const
{
    Image copy = *this;
    copy.m_mode = mode;
    return copy;
}

QImage Image::render(const QSizeF& size, double devicePixelRatio, const QColor& tint) const
{
    // Each side is at least one pixel, so an empty size still gives a transparent 1 × 1 image.
    const QSize pixels(std::max(1, int(std::ceil(size.width() * devicePixelRatio))),
                       std::max(1, int(std::ceil(size.height() * devicePixelRatio))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!m_data)
        return image;
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QRectF target(QPointF(0, 0), QSizeF(pixels));
        if (m_data->svg)
            m_data->svg->render(&painter, target);
        else
            painter.drawImage(target, m_data->raster);
        if (isTemplate() && tint.isValid()) {
            // A template keeps only its shape (alpha) and takes the tint's colour.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(target, tint);
        }
    }
    // The device pixel ratio lets the image report its logical size when drawn.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QPixmap Image::pixmap(const QSizeF& size, double devicePixelRatio, const QColor& tint) const
{
    // An empty size gives a null pixmap here, unlike render.
    if (!m_data || size.isEmpty())
        return QPixmap();
    return QPixmap::fromImage(render(size, devicePixelRatio, tint));
}

void Image::draw(QPainter& painter, const QRectF& target, const QColor& tint) const
{
    if (!m_data || target.isEmpty())
        return;
    const bool tinted = isTemplate() && tint.isValid();
    if (m_data->svg && !tinted) {
        // Vector all the way down, so it stays crisp at any scale.
        m_data->svg->render(&painter, target);
        return;
    }
    const QTransform transform = painter.deviceTransform();
    // The painter's scale is the length of a transform column, so a 2× or rotated 2× painter both
    // rasterize at twice the target size.
    const double deviceScale = std::max(std::hypot(transform.m11(), transform.m12()),
                                        std::hypot(transform.m21(), transform.m22()));
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_data->svg && !tinted)
        painter.drawImage(target, m_data->raster);
    else
        painter.drawImage(target, render(target.size(), std::max(deviceScale, 1.0), tint));
    painter.restore();
}

}  // namespace ui
