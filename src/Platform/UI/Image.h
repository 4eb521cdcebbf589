#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class QPainter;

namespace ui {

// An image from the asset catalogue or from bytes. A default-constructed Image is "no image".
class Image {
public:
    enum class RenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

    Image() = default;

    // The catalogue image of that name (svg or png under :/assets/); no image for an unknown name.
    static Image named(const QString& name);
    // PNG, JPEG or SVG bytes; no image when they do not decode.
    static Image fromData(const QByteArray& data);
    // A raster image whose pixels are `scale` per point.
    static Image fromQImage(const QImage& image, double scale = 1.0);
    // An image drawn in code on a transparent canvas of `size` points, at `scale` pixels per point.
    static Image drawn(const QSizeF& size, const std::function<void(QPainter& painter)>& paint, double scale = 2.0);

    bool isNull() const { return !m_data; }
    explicit operator bool() const { return !isNull(); }

    QString name() const;
    QSizeF size() const;
    RenderingMode renderingMode() const { return m_mode; }
    Image withRenderingMode(RenderingMode mode) const;
    // Whether the image draws as a shape in a tint colour; automatic images draw as their own colours.
    bool isTemplate() const { return m_mode == RenderingMode::AlwaysTemplate; }

    // Draws into target (points). A template image takes tint; an original one ignores it.
    void draw(QPainter& painter, const QRectF& target, const QColor& tint = QColor()) const;
    // The image at a size in points, for a screen of the given device pixel ratio.
    QPixmap pixmap(const QSizeF& size, double devicePixelRatio, const QColor& tint = QColor()) const;
    QPixmap pixmap(double devicePixelRatio = 1.0, const QColor& tint = QColor()) const
    {
        return pixmap(size(), devicePixelRatio, tint);
    }

    friend bool operator==(const Image& a, const Image& b) { return a.m_data == b.m_data && a.m_mode == b.m_mode; }

private:
    struct Data;
    explicit Image(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}
    QImage render(const QSizeF& size, double devicePixelRatio, const QColor& tint) const;

    std::shared_ptr<const Data> m_data;
    RenderingMode m_mode = RenderingMode::Automatic;
};

}  // namespace ui
