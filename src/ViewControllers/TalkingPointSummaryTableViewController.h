#pragma once

#include "CustomViews/UserScrollView.h"
#include "Model/TalkingPoint.h"
#include "Platform/UI/Label.h"
#include "ViewControllers/TovraTableViewController.h"

#include <QPointer>

#include <memory>

// One talking point on a screen of its own: its whole text and the people it concerns, or, when it concerns
// nobody, the storyboard's label saying so. Its rows are the storyboard's static rows.
class TalkingPointSummaryTableViewController : public TovraTableViewController {
    Q_OBJECT
public:
    explicit TalkingPointSummaryTableViewController(ui::TableView::Style style = ui::TableView::Style::Plain,
                                                    QObject* parent = nullptr);

    // The point usually arrives before the outlets are connected; each connection brings its part up to date.
    const std::shared_ptr<TalkingPoint>& talkingPoint() const { return m_talkingPoint; }
    void setTalkingPoint(const std::shared_ptr<TalkingPoint>& talkingPoint);
    ui::Label* talkingPointLabel() const { return m_talkingPointLabel; }
    void setTalkingPointLabel(ui::Label* label);
    UserScrollView* relevantUsersView() const { return m_relevantUsersView; }
    void setRelevantUsersView(UserScrollView* view);
    ui::Label* relevantUsersLabel() const { return m_relevantUsersLabel; }
    void setRelevantUsersLabel(ui::Label* label);

    void updateTalkingPointViews();

private:
    void updateText();
    void updatePeople();

    std::shared_ptr<TalkingPoint> m_talkingPoint;
    QPointer<ui::Label> m_talkingPointLabel;
    QPointer<UserScrollView> m_relevantUsersView;
    QPointer<ui::Label> m_relevantUsersLabel;
};
