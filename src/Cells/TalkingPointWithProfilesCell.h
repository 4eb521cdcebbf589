#pragma once

#include "CustomViews/LabelAboveViewView.h"
#include "Model/TalkingPoint.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"
#include "Storyboard/StoryboardIdentifiers.h"

#include <QPointer>

#include <memory>

// A talking point's text, wrapped, above a row of small discs for the people it concerns.
class TalkingPointWithProfilesCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit TalkingPointWithProfilesCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    ~TalkingPointWithProfilesCell() override;

    const std::shared_ptr<TalkingPoint>& talkingPoint() const { return m_talkingPoint; }
    void setTalkingPoint(const std::shared_ptr<TalkingPoint>& talkingPoint);

    LabelAboveViewView* textWithProfilesView() const { return m_textWithProfilesView; }
    void setTextWithProfilesView(LabelAboveViewView* view) { m_textWithProfilesView = view; }

    // How high the row of that point is; it depends on the point and the screen's width only.
    static double heightForTalkingPoint(const TalkingPoint& talkingPoint);

    void updateTalkingPointViews();

    // The prototype: the stack placed and connected, with a disclosure mark, since the row opens the point.
    static TalkingPointWithProfilesCell* make(const QString& reuseIdentifier = cell::talkingPointWithProfiles);
    static void registerPrototype(ui::TableView& tableView,
                                  const QString& reuseIdentifier = cell::talkingPointWithProfiles,
                                  ui::TableView::SelectionAction onSelect = {});

    void layoutSubviews() override;

    // The text wraps at the screen's width less this.
    static constexpr double textWidthReduction = 97;
    // The stack's distance from the top, and as much below it.
    static constexpr double verticalMargin = 20;

private:
    std::shared_ptr<TalkingPoint> m_talkingPoint;
    QPointer<LabelAboveViewView> m_textWithProfilesView;
    QPointer<ui::Label> m_disclosureLabel;
};
