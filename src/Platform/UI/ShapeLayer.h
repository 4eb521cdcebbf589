#pragma once

#include "Platform/UI/BezierPath.h"
#include "Platform/UI/Color.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>

class QPainter;

namespace ui {

// A path drawn over its view: filled, then stroked up to strokeEnd (a fraction of its length). The stroke end
// can be animated; what shows during the animation is the presentation value, while strokeEnd holds the model
// value, as on the platform.
class ShapeLayer : public QObject {
    Q_OBJECT
public:
    explicit ShapeLayer(QObject* parent = nullptr);
    ~ShapeLayer() override;

    BezierPath path() const { return m_path; }
    void setPath(const BezierPath& path);
    Color fillColor() const { return m_fillColor; }
    void setFillColor(const Color& color);
    Color strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const Color& color);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);
    double strokeEnd() const { return m_strokeEnd; }
    void setStrokeEnd(double end);

    // Animates the shown stroke end from `from` to `to`, linearly, over the duration; a new animation under the
    // same key replaces the running one. With animations switched off it ends at once.
    void addStrokeEndAnimation(const QString& key, double from, double to, double durationSeconds);
    bool isAnimating() const;
    QString animationKey() const { return m_animationKey; }
    // The stroke end that shows now.
    double presentationStrokeEnd() const;

    // The part of the path that shows at the presentation stroke end.
    BezierPath visibleStroke() const;
    void paint(QPainter& painter) const;

private:
    void changed();

    BezierPath m_path;
    Color m_fillColor = Color::black();
    Color m_strokeColor = Color::clear();
    double m_lineWidth = 1.0;
    double m_strokeEnd = 1.0;
    QPointer<QVariantAnimation> m_animation;
    QString m_animationKey;
};

}  // namespace ui
