#pragma once

#include "CustomViews/LineGraphViewDataSource.h"
#include "Platform/UI/BezierPath.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/View.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <optional>

// A function y = f(x) from a data source, drawn as a polyline sampled once per horizontal point. Data (0, 0) lies
// on the origin; the scales are view points per data unit. An absent origin, and the scales of a given maximum,
// are derived from the rectangle at drawing time. Every assignment but of the data source redraws the view.
class LineGraphView : public ui::View {
    Q_OBJECT
public:
    explicit LineGraphView(QWidget* parent = nullptr);
    explicit LineGraphView(const QRectF& frame, QWidget* parent = nullptr);
    ~LineGraphView() override;

    std::optional<QPointF> origin() const { return m_origin; }
    void setOrigin(std::optional<QPointF> origin) { assignAndRedraw(m_origin, origin); }
    ui::Color color() const { return m_color; }
    void setColor(const ui::Color& color) { assignAndRedraw(m_color, color); }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double lineWidth) { assignAndRedraw(m_lineWidth, lineWidth); }
    double minYValue() const { return m_minYValue; }
    void setMinYValue(double value) { assignAndRedraw(m_minYValue, value); }
    std::optional<double> maxYValue() const { return m_maxYValue; }
    void setMaxYValue(std::optional<double> value) { assignAndRedraw(m_maxYValue, value); }
    double minXValue() const { return m_minXValue; }
    void setMinXValue(double value) { assignAndRedraw(m_minXValue, value); }
    std::optional<double> maxXValue() const { return m_maxXValue; }
    void setMaxXValue(std::optional<double> value) { assignAndRedraw(m_maxXValue, value); }
    double scaleX() const { return m_scaleX; }
    void setScaleX(double scale) { assignAndRedraw(m_scaleX, scale); }
    double scaleY() const { return m_scaleY; }
    void setScaleY(double scale) { assignAndRedraw(m_scaleY, scale); }
    // Not owned; none once the source has been destroyed.
    LineGraphViewDataSource* dataSource() const;
    void setDataSource(LineGraphViewDataSource* dataSource);

    // Derives what is missing from the rectangle (without asking for another redraw), then draws the graph.
    void drawRect(QPainter& painter, const QRectF& rect);
    // One drawing pass: asks the data source across the bounds and strokes what it answers.
    void drawGraphPath(QPainter& painter);
    // The polyline of one drawing pass, with the mapping as it stands.
    ui::BezierPath graphPath();

    // The mapping derived from a rectangle: its bottom-left corner raised by one line width, and the scales
    // that put the maxima one line width below the top edge and on the right edge.
    static QPointF derivedOrigin(const QRectF& rect, double lineWidth);
    static double derivedScaleY(const QRectF& rect, double lineWidth, double minYValue, double maxYValue);
    static double derivedScaleX(const QRectF& rect, double minXValue, double maxXValue);
    // Zero and normal numbers are drawn; not-a-number, the infinities and subnormal numbers are not.
    static bool isDrawable(double value);

protected:
    void draw(QPainter& painter) override;

private:
    template <class T>
    void assignAndRedraw(T& property, const T& value)
    {
        property = value;
        setNeedsDisplay();
    }

    std::optional<QPointF> m_origin;
    ui::Color m_color;
    double m_lineWidth = 1.5;
    double m_minYValue = 0;
    std::optional<double> m_maxYValue;
    double m_minXValue = 0;
    std::optional<double> m_maxXValue;
    double m_scaleX = 50.0;
    double m_scaleY = 50.0;
    LineGraphViewDataSource* m_dataSource = nullptr;
    QPointer<QObject> m_dataSourceObject;
};
