#pragma once

#include "CustomViews/ArcView.h"
#include "CustomViews/LineGraphView.h"
#include "CustomViews/LineGraphViewDataSource.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"
#include "Storyboard/StoryboardIdentifiers.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

// The hours of meetings in the past week, month or all time from the store's daily minute series, compared with
// the period just before by a percentage, a triangle and an arc, over a line graph of the period's days.
class DashboardStatisticsTableViewCell : public ui::TableViewCell, public LineGraphViewDataSource {
    Q_OBJECT
public:
    // The raw values are the titles of the period buttons.
    enum class Period { Week, Month, All };
    static std::optional<Period> periodFromRawValue(const QString& rawValue);
    static QString rawValue(Period period);
    static QString periodText(Period period);

    explicit DashboardStatisticsTableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    ~DashboardStatisticsTableViewCell() override;

    Period period() const { return m_period; }
    // Every assignment, of the same period too, recomputes the figures and replays the arc.
    void setPeriod(Period period);

    ui::Label* currentPeriodLabel() const { return m_currentPeriodLabel; }
    void setCurrentPeriodLabel(ui::Label* label) { m_currentPeriodLabel = label; }
    ui::Label* timeInCurrentPeriodLabel() const { return m_timeInCurrentPeriodLabel; }
    void setTimeInCurrentPeriodLabel(ui::Label* label) { m_timeInCurrentPeriodLabel = label; }
    ui::Label* timeInPrevPeriodLabel() const { return m_timeInPrevPeriodLabel; }
    void setTimeInPrevPeriodLabel(ui::Label* label) { m_timeInPrevPeriodLabel = label; }
    ui::Label* prevLabel() const { return m_prevLabel; }
    void setPrevLabel(ui::Label* label) { m_prevLabel = label; }
    // The arc last made; it stays referred to after it was taken off the cell, until a new one replaces it.
    ArcView* previousTimeArcView() const { return m_previousTimeArcView.get(); }
    ui::Label* percentDifferenceLabel() const { return m_percentDifferenceLabel; }
    void setPercentDifferenceLabel(ui::Label* label) { m_percentDifferenceLabel = label; }
    ui::Label* percentSignLabel() const { return m_percentSignLabel; }
    void setPercentSignLabel(ui::Label* label) { m_percentSignLabel = label; }
    ui::ImageView* percentDifferenceTriangleImageView() const { return m_percentDifferenceTriangleImageView; }
    void setPercentDifferenceTriangleImageView(ui::ImageView* view) { m_percentDifferenceTriangleImageView = view; }
    // Connecting the graph makes the cell its data source.
    LineGraphView* lineGraphView() const { return m_lineGraphView; }
    void setLineGraphView(LineGraphView* view);
    ui::Button* changePeriodWeekButton() const { return m_changePeriodWeekButton; }
    void setChangePeriodWeekButton(ui::Button* button) { m_changePeriodWeekButton = button; }
    ui::Button* changePeriodMonthButton() const { return m_changePeriodMonthButton; }
    void setChangePeriodMonthButton(ui::Button* button) { m_changePeriodMonthButton = button; }
    ui::Button* changePeriodAllButton() const { return m_changePeriodAllButton; }
    void setChangePeriodAllButton(ui::Button* button) { m_changePeriodAllButton = button; }

    qint64 prevX() const { return m_prevX; }
    const std::optional<QList<qint64>>& currentSlice() const { return m_currentSlice; }
    std::optional<double> currentSum() const { return m_currentSum; }
    std::optional<double> previousSum() const { return m_previousSum; }

    // The period buttons' action: the period whose raw value is the button's title.
    void changePeriod(ui::Button* sender);
    // Hides QWidget::update on purpose: this is the cell's own refresh, which the dashboard calls.
    void update();
    void updateArcView();
    void layoutSubviews() override;
    void updateStatistics();
    // One point per day: within a pass only the first x of each day index is answered.
    std::optional<double> yValueForX(double x) override;
    void updatePeriodTexts();

    // Where the arc stands in a cell of that width: 68 points square, 20 in from the top and right edges.
    static QRectF arcFrame(double cellWidth);
    // Minutes as whole hours, rounded up.
    static double hours(qint64 minutes);
    // The change between two whole-hour values in percent, measured against the smaller one and rounded
    // halves away from zero; none when it is not a finite whole number (a period of 0 hours).
    static std::optional<qint64> percentDifference(double currentSum, double previousSum);

    // The prototype: its labels, triangle, graph and period buttons laid out and connected.
    static DashboardStatisticsTableViewCell* make(const QString& reuseIdentifier = cell::dashboardStatistics);
    static void registerPrototype(ui::TableView& tableView,
                                  const QString& reuseIdentifier = cell::dashboardStatistics);

private:
    void setPreviousPeriodShown(bool shown);
    void setPercentShown(bool shown);

    Period m_period = Period::Week;
    QPointer<ui::Label> m_currentPeriodLabel;
    QPointer<ui::Label> m_timeInCurrentPeriodLabel;
    QPointer<ui::Label> m_timeInPrevPeriodLabel;
    QPointer<ui::Label> m_prevLabel;
    // Owned here whether or not it is on the cell.
    std::unique_ptr<ArcView> m_previousTimeArcView;
    QPointer<ui::Label> m_percentDifferenceLabel;
    QPointer<ui::Label> m_percentSignLabel;
    QPointer<ui::ImageView> m_percentDifferenceTriangleImageView;
    QPointer<LineGraphView> m_lineGraphView;
    QPointer<ui::Button> m_changePeriodWeekButton;
    QPointer<ui::Button> m_changePeriodMonthButton;
    QPointer<ui::Button> m_changePeriodAllButton;
    qint64 m_prevX = -1;
    std::optional<QList<qint64>> m_currentSlice;
    std::optional<double> m_currentSum;
    std::optional<double> m_previousSum;
};
