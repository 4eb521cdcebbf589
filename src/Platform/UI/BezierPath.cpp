/*
 * Builds paths on a QPainterPath and turns the platform's arc convention (radians, clockwise on a
 * y-down screen) into Qt's degree-based arcTo. It draws paths with a QPainter, saving and
 * restoring the painter's state around each call. trimmed() cuts a path to a fraction of its
 * length: it flattens the path into polygons and walks their segments until that length runs out.
 */
#include "Platform/UI/BezierPath.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {

namespace {

constexpr double fullTurn = 2 * std::numbers::pi;

// The arc's sweep in screen radians, positive clockwise, as the platform reads start and end angles.
double sweepOf(double startAngle, double endAngle, bool clockwise)
{
    // Start 0 and end -π/2, clockwise, give -π/2, which wraps to fmod(-π/2, 2π) + 2π = 3π/2, the
    // long way round; a sweep of a full turn or more is capped to exactly one turn.
    double sweep = clockwise ? endAngle - startAngle : startAngle - endAngle;
    if (sweep >= fullTurn)
        return clockwise ? fullTurn : -fullTurn;
    if (sweep < 0)
        sweep = std::fmod(sweep, fullTurn) + fullTurn;
    // fmod can return an exact multiple: -2π gives -0 + 2π = 2π, which is brought back to 0, so
    // the arc draws nothing.
    if (sweep >= fullTurn)
        sweep = 0;
    return clockwise ? sweep : -sweep;
}

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

}  // namespace

BezierPath BezierPath::arc(const QPointF& center, double radius, double startAngle, double endAngle, bool clockwise)
{
    BezierPath path;
    path.addArc(center, radius, startAngle, endAngle, clockwise);
    return path;
}

BezierPath BezierPath::rect(const QRectF& rect)
{
    QPainterPath path;
    path.addRect(rect);
    return BezierPath(path);
}

void BezierPath::moveTo(const QPointF& point)
{
    m_path.moveTo(point);
}

void BezierPath::lineTo(const QPointF& point)
{
    // A line with no current point only sets one, as on the platform.
    if (!hasCurrentPoint())
        m_path.moveTo(point);
    else
        m_path.lineTo(point);
}

void BezierPath::addArc(const QPointF& center, double radius, double startAngle, double endAngle, bool clockwise)
{
    // The arc begins at the start angle's point; when the path already has a current point, a
    // straight line joins it first, so the arc continues the path.
    const QPointF start = center + QPointF(radius * std::cos(startAngle), radius * std::sin(startAngle));
    if (hasCurrentPoint())
        m_path.lineTo(start);
    else
        m_path.moveTo(start);
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    // Qt counts degrees counter-clockwise on the screen.
    m_path.arcTo(box, -degrees(startAngle), -degrees(sweepOf(startAngle, endAngle, clockwise)));
}

void BezierPath::close()
{
    m_path.closeSubpath();
}

void BezierPath::stroke(QPainter& painter, const Color& color) const
{
    // A width of zero or less draws nothing, instead of Qt's cosmetic one-pixel pen for width 0.
    if (isEmpty() || m_lineWidth <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color.toQColor(), m_lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(m_path);
    painter.restore();
}

void BezierPath::fill(QPainter& painter, const Color& color) const
{
    if (isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(m_path, color.toQColor());
    painter.restore();
}

BezierPath BezierPath::trimmed(double end) const
{
    BezierPath result;
    result.m_lineWidth = m_lineWidth;
    // Out-of-range fractions act as 0 or 1, and the result keeps this path's line width in every
    // case.
    end = std::clamp(end, 0.0, 1.0);
    if (end <= 0 || isEmpty())
        return result;
    if (end >= 1) {
        result.m_path = m_path;
        return result;
    }
    // Flattened finely (at four times the scale) so that a trimmed arc stays round.
    constexpr double fineness = 4;
    const QList<QPolygonF> polygons = m_path.toSubpathPolygons(QTransform::fromScale(fineness, fineness));
    double total = 0;
    for (const QPolygonF& polygon : polygons) {
        for (qsizetype i = 1; i < polygon.size(); ++i)
            total += QLineF(polygon[i - 1], polygon[i]).length();
    }
    // Lengths are measured at the fine scale; a total of 400 with end 0.25 leaves 100 to walk.
    double remaining = total * end;
    for (const QPolygonF& polygon : polygons) {
        if (polygon.isEmpty() || remaining <= 0)
            break;
        // Each subpath starts with a move to its first point, scaled back down, so separate
        // subpaths are never joined by a line.
        result.m_path.moveTo(polygon.first() / fineness);
        for (qsizetype i = 1; i < polygon.size() && remaining > 0; ++i) {
            const QLineF segment(polygon[i - 1], polygon[i]);
            const double length = segment.length();
            // The cut lands inside this segment at the fraction still owed; 3 left of a 12-long
            // segment ends a quarter of the way along it.
            if (length >= remaining) {
                result.m_path.lineTo(segment.pointAt(remaining / length) / fineness);
                remaining = 0;
                break;
            }
            result.m_path.lineTo(polygon[i] / fineness);
            remaining -= length;
        }
    }
    return result;
}

}  // namespace ui
