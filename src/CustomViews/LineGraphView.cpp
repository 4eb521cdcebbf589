/*
 * Samples a data source once per horizontal point of the bounds and strokes the resulting
 * polyline. Each setter assigns through a helper that also asks for a redraw. draw passes the
 * bounds to drawRect, which fills in the origin and scales before graphPath maps each answer from
 * data to view coordinates. The source is held as a raw interface pointer plus a QPointer to its
 * QObject side, and only the QPointer decides whether the source is still there.
 */
#include "CustomViews/LineGraphView.h"

#include "Helpers/TovraColor.h"

#include <QPainter>

#include <cmath>

LineGraphView::LineGraphView(QWidget* parent) : LineGraphView(QRectF(), parent) {}

LineGraphView::LineGraphView(const QRectF& frame, QWidget* parent)
    : ui::View(frame, parent), m_color(TovraColor::lightBlue())
{
    setObjectName(QStringLiteral("lineGraphView"));
}

LineGraphView::~LineGraphView() = default;

LineGraphViewDataSource* LineGraphView::dataSource() const
{
    // The QPointer is cleared when the source's QObject is destroyed, so the stale interface
    // pointer is never returned.
    return m_dataSourceObject ? m_dataSource : nullptr;
}

void LineGraphView::setDataSource(LineGraphViewDataSource* dataSource)
{
    // The source is held weakly through its QObject side.
    m_dataSourceObject = dynamic_cast<QObject*>(dataSource);
    // A source that is not a QObject is dropped, leaving the graph with no source.
    m_dataSource = m_dataSourceObject ? dataSource : nullptr;
}

QPointF LineGraphView::derivedOrigin(const QRectF& rect, double lineWidth)
{
    // For a rect (0, 0, 200, 100) and a 1.5 line width, the origin is (0, 98.5).
    return QPointF(rect.left(), rect.top() + rect.height() - lineWidth);
}

double LineGraphView::derivedScaleY(const QRectF& rect, double lineWidth, double minYValue, double maxYValue)
{
    // With the same rect, minimum 0 and maximum 10, the scale is (100 − 0 − 3) / 10 = 9.7 points
    // per unit. The value 10 then lands at y 98.5 − 97 = 1.5, one line width below the top.
    return (rect.height() - rect.top() - 2 * lineWidth) / (maxYValue - minYValue);
}

double LineGraphView::derivedScaleX(const QRectF& rect, double minXValue, double maxXValue)
{
    // A width of 200 with x from 0 to 20 gives 10 points per unit, so the right edge samples x =
    // 20.
    return (rect.width() - rect.left()) / (maxXValue - minXValue);
}

bool LineGraphView::isDrawable(double value)
{
    const int kind = std::fpclassify(value);
    return kind == FP_ZERO || kind == FP_NORMAL;
}

void LineGraphView::draw(QPainter& painter)
{
    drawRect(painter, bounds());
}

void LineGraphView::drawRect(QPainter& painter, const QRectF& rect)
{
    // Stored without a redraw: only assignments from outside the drawing ask for one.
    if (!m_origin)
        m_origin = derivedOrigin(rect, m_lineWidth);
    // Each pass with a maximum set recomputes that scale, overwriting any value given to setScaleX
    // or setScaleY. Without a maximum, the assigned scale or the default of 50 is used. The
    // origin, by contrast, is derived only while none is set. After the first pass it keeps that
    // rect's corner until setOrigin clears it.
    if (m_maxYValue)
        m_scaleY = derivedScaleY(rect, m_lineWidth, m_minYValue, *m_maxYValue);
    if (m_maxXValue)
        m_scaleX = derivedScaleX(rect, m_minXValue, *m_maxXValue);
    drawGraphPath(painter);
}

void LineGraphView::drawGraphPath(QPainter& painter)
{
    // save and restore keep whatever the stroke changes on the painter from affecting later
    // drawing.
    painter.save();
    graphPath().stroke(painter, m_color);
    painter.restore();
}

ui::BezierPath LineGraphView::graphPath()
{
    const QPointF origin = m_origin.value_or(QPointF());
    ui::BezierPath path;
    path.setLineWidth(m_lineWidth);
    // Samples run from left to right inclusive, one per point, so x only grows within a pass. Each
    // x is mapped back to data units by the origin and scale X: view x 100 with origin 0 and scale
    // 10 asks for x = 10.
    for (double x = bounds().left(); x <= bounds().right(); x += 1.0) {
        LineGraphViewDataSource* source = dataSource();
        if (!source)
            continue;
        const std::optional<double> value = source->yValueForX((x - origin.x()) / m_scaleX);
        // A missing or undrawable value is skipped without breaking the line. The point drawn next
        // joins the last drawn point across the gap.
        if (!value || !isDrawable(*value))
            continue;
        const QPointF point(x, origin.y() - *value * m_scaleY);
        path.lineTo(point);
        path.moveTo(point);
    }
    return path;
}
