/*
 * Holds a path with fill and stroke settings and, after each change, repaints its parent when the
 * parent is a widget. The stroke end can be animated by a QVariantAnimation that the layer
 * parents. While it runs, drawing reads the animation's current value instead of the stored stroke
 * end, which the animation never changes.
 */
#include "Platform/UI/ShapeLayer.h"

#include "Platform/UI/Animations.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ui {

ShapeLayer::ShapeLayer(QObject* parent) : QObject(parent) {}

ShapeLayer::~ShapeLayer() = default;

void ShapeLayer::changed()
{
    // Only a QWidget parent is repainted; with any other parent, a change only updates the state.
    if (auto* host = qobject_cast<QWidget*>(parent()))
        host->update();
}

void ShapeLayer::setPath(const BezierPath& path)
{
    m_path = path;
    changed();
}

void ShapeLayer::setFillColor(const Color& color)
{
    m_fillColor = color;
    changed();
}

void ShapeLayer::setStrokeColor(const Color& color)
{
    m_strokeColor = color;
    changed();
}

void ShapeLayer::setLineWidth(double width)
{
    m_lineWidth = std::max(0.0, width);
    changed();
}

void ShapeLayer::setStrokeEnd(double end)
{
    m_strokeEnd = std::clamp(end, 0.0, 1.0);
    changed();
}

void ShapeLayer::addStrokeEndAnimation(const QString& key, double from, double to, double durationSeconds)
{
    // Deleting the current animation stops it and nulls the QPointer, so at most one runs,
    // whatever its key.
    if (m_animation)
        delete m_animation;
    m_animationKey = key;
    // With no animation made, isAnimating stays false and the stored strokeEnd shows.
    if (!Animations::enabled() || durationSeconds <= 0) {
        changed();
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(std::clamp(from, 0.0, 1.0));
    animation->setEndValue(std::clamp(to, 0.0, 1.0));
    // For example, 0.25 seconds becomes 250 ms.
    animation->setDuration(int(std::lround(durationSeconds * 1000)));
    animation->setEasingCurve(QEasingCurve::Linear);
    connect(animation, &QVariantAnimation::valueChanged, this, &ShapeLayer::changed);
    connect(animation, &QVariantAnimation::finished, this, &ShapeLayer::changed);
    m_animation = animation;
    // DeleteWhenStopped frees the animation when it ends, and the QPointer then reads null.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool ShapeLayer::isAnimating() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

double ShapeLayer::presentationStrokeEnd() const
{
    // When the animation is over the model value shows again.
    return isAnimating() ? m_animation->currentValue().toDouble() : m_strokeEnd;
}

BezierPath ShapeLayer::visibleStroke() const
{
    BezierPath stroke = m_path.trimmed(presentationStrokeEnd());
    stroke.setLineWidth(m_lineWidth);
    return stroke;
}

void ShapeLayer::paint(QPainter& painter) const
{
    // The fill covers the whole path, and the stroke covers only the part up to the presentation
    // stroke end; a clear colour skips its pass.
    if (!m_fillColor.isClear())
        m_path.fill(painter, m_fillColor);
    if (!m_strokeColor.isClear())
        visibleStroke().stroke(painter, m_strokeColor);
}

}  // namespace ui
