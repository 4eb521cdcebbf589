#pragma once

#include "Platform/UI/Color.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace ui {

// A path in view coordinates (y grows downwards) with a line width, stroked or filled in a colour.
class BezierPath {
public:
    BezierPath() = default;
    explicit BezierPath(const QPainterPath& path) : m_path(path) {}

    // An arc around center; angles in radians, 0 pointing right and clockwise as seen on the screen.
    static BezierPath arc(const QPointF& center, double radius, double startAngle, double endAngle, bool clockwise);
    static BezierPath rect(const QRectF& rect);

    void moveTo(const QPointF& point);
    void lineTo(const QPointF& point);
    void addArc(const QPointF& center, double radius, double startAngle, double endAngle, bool clockwise);
    void close();

    bool isEmpty() const { return m_path.elementCount() == 0; }
    bool hasCurrentPoint() const { return m_path.elementCount() > 0; }
    QPointF currentPoint() const { return m_path.currentPosition(); }
    QRectF bounds() const { return m_path.boundingRect(); }
    double length() const { return m_path.length(); }

    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }

    void stroke(QPainter& painter, const Color& color) const;
    void fill(QPainter& painter, const Color& color) const;

    // The leading part of the path, by the fraction `end` (0..1) of its length.
    BezierPath trimmed(double end) const;

    const QPainterPath& painterPath() const { return m_path; }

private:
    QPainterPath m_path;
    double m_lineWidth = 1.0;
};

}  // namespace ui
