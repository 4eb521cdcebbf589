/*
 * Draws an arc with a shape layer that the view creates at construction but adds to itself only in
 * setup. The constructor keeps the layer in a unique_ptr alongside a plain pointer to it. setup
 * builds the path from the current frame and line width, strokes it light blue with no fill, hides
 * it with a stroke end of zero, and then hands the layer to the view. animateArc reveals the
 * stroke through the same pointer.
 */
#include "CustomViews/ArcView.h"

#include "Helpers/TovraColor.h"
#include "Platform/UI/BezierPath.h"

ArcView::ArcView() : ArcView(QRectF()) {}

// m_circleLayer is initialised from m_unaddedLayer, which works because m_unaddedLayer is declared
// first in the class.
ArcView::ArcView(const QRectF& frame, QWidget* parent)
    : ui::View(frame, parent)
    , m_unaddedLayer(std::make_unique<ui::ShapeLayer>())
    , m_circleLayer(m_unaddedLayer.get())
{
    setObjectName(QStringLiteral("arcView"));
}

ArcView::~ArcView() = default;

QPointF ArcView::arcCenter(const QSizeF& size)
{
    // For a 100 by 100 view the centre is (50, 50).
    return QPointF(size.width() * 0.5, size.height() * 0.5);
}

double ArcView::arcRadius(const QSizeF& size, double lineWidth)
{
    // Only the width counts. At 100 points wide with a 3-point line the radius is 48.5, so the
    // stroke's outer edge reaches 48.5 + 1.5 = 50, the view's edge.
    return (size.width() - lineWidth) * 0.5;
}

void ArcView::setup(double startAngle, double endAngle)
{
    m_startAngle = startAngle;
    m_endAngle = endAngle;
    setBackgroundColor(ui::Color::clear());
    // The path uses the frame size and m_lineWidth as they are now. Changing either later does not
    // reshape the arc.
    const QSizeF size = frame().size();
    const ui::BezierPath arc =
        ui::BezierPath::arc(arcCenter(size), arcRadius(size, m_lineWidth), startAngle, endAngle, true);
    m_circleLayer->setPath(arc);
    m_circleLayer->setFillColor(ui::Color::clear());
    m_circleLayer->setStrokeColor(TovraColor::lightBlue());
    m_circleLayer->setLineWidth(m_lineWidth);
    m_circleLayer->setStrokeEnd(0.0);
    addSublayer(m_circleLayer);
    // From here on the view owns the layer.
    (void)m_unaddedLayer.release();
}

void ArcView::animateArc(double duration)
{
    m_circleLayer->setStrokeEnd(1.0);
    m_circleLayer->addStrokeEndAnimation(QStringLiteral("animateCircle"), 0, 1, duration);
}
