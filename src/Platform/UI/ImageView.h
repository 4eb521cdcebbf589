#pragma once

#include "Platform/UI/Image.h"
#include "Platform/UI/View.h"

namespace ui {

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center };

// Shows an image in its bounds; a template image takes the view's tint colour.
class ImageView : public View {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);
    // A view as large as the image (an empty one for no image).
    explicit ImageView(const Image& image, QWidget* parent = nullptr);
    explicit ImageView(const QRectF& frame, QWidget* parent = nullptr);
    ~ImageView() override;

    Image image() const { return m_image; }
    void setImage(const Image& image);
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);

    QSizeF sizeThatFits(const QSizeF& size) const override;

    // Where an image of that size lands in the bounds.
    static QRectF imageRect(const QSizeF& imageSize, const QRectF& bounds, ContentMode mode);

protected:
    void draw(QPainter& painter) override;

private:
    Image m_image;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
};

}  // namespace ui
