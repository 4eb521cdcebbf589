#pragma once

#include "Platform/UI/ShapeLayer.h"
#include "Platform/UI/View.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <numbers>
#include <optional>

// A circular arc, clockwise from a start angle to an end angle, drawn by a shape layer whose stroke can grow from
// nothing to the whole arc. Made in code only. Angles are radians, 0 pointing right, -pi/2 up.
class ArcView : public ui::View {
    Q_OBJECT
public:
    static constexpr double defaultStartAngle = -std::numbers::pi / 2;
    static constexpr double defaultEndAngle = 3 * std::numbers::pi / 2;

    ArcView();
    explicit ArcView(const QRectF& frame, QWidget* parent = nullptr);
    ~ArcView() override;

    ui::ShapeLayer* circleLayer() const { return m_circleLayer; }
    // Read by setup only.
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double lineWidth) { m_lineWidth = lineWidth; }
    std::optional<double> startAngle() const { return m_startAngle; }
    std::optional<double> endAngle() const { return m_endAngle; }

    // Builds the arc with nothing of it showing yet; the defaults give a full circle from the top.
    void setup(double startAngle = defaultStartAngle, double endAngle = defaultEndAngle);
    // Grows the stroke linearly from nothing to the whole arc, which then stays.
    void animateArc(double duration);

    // The arc's centre and radius in a view of that size: centred, with the stroke kept inside.
    static QPointF arcCenter(const QSizeF& size);
    static double arcRadius(const QSizeF& size, double lineWidth);

private:
    // Owns the layer until setup hands it to the view.
    std::unique_ptr<ui::ShapeLayer> m_unaddedLayer;
    ui::ShapeLayer* m_circleLayer;
    double m_lineWidth = 3.0;
    std::optional<double> m_startAngle;
    std::optional<double> m_endAngle;
};
