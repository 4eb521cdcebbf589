/*
 * Shows one talking point's text and the people it concerns in the storyboard's labels and user
 * view. Each setter refreshes only the part its outlet or the point affects, and the update
 * methods return early while a part they need is still missing, so the views fill in whichever
 * order the point and outlets arrive.
 */
#include "ViewControllers/TalkingPointSummaryTableViewController.h"

#include "Platform/Console.h"

TalkingPointSummaryTableViewController::TalkingPointSummaryTableViewController(ui::TableView::Style style,
                                                                               QObject* parent)
    : TovraTableViewController(style, parent)
{
}

void TalkingPointSummaryTableViewController::setTalkingPoint(const std::shared_ptr<TalkingPoint>& talkingPoint)
{
    m_talkingPoint = talkingPoint;
    updateTalkingPointViews();
}

void TalkingPointSummaryTableViewController::setTalkingPointLabel(ui::Label* label)
{
    m_talkingPointLabel = label;
    updateText();
}

void TalkingPointSummaryTableViewController::setRelevantUsersView(UserScrollView* view)
{
    m_relevantUsersView = view;
    updatePeople();
}

void TalkingPointSummaryTableViewController::setRelevantUsersLabel(ui::Label* label)
{
    m_relevantUsersLabel = label;
    updatePeople();
}

void TalkingPointSummaryTableViewController::updateTalkingPointViews()
{
    updateText();
    updatePeople();
}

void TalkingPointSummaryTableViewController::updateText()
{
    if (!m_talkingPoint || !m_talkingPointLabel)
        return;
    // Logs the text before showing it.
    platform::console(QStringLiteral("talking point text: ") + m_talkingPoint->text());
    m_talkingPointLabel->setText(m_talkingPoint->text());
}

void TalkingPointSummaryTableViewController::updatePeople()
{
    if (!m_relevantUsersLabel)
        return;
    // The nobody-concerned label is shown first and hidden only once the user view has received a
    // non-empty list; without the view or the point it stays shown.
    m_relevantUsersLabel->setHidden(false);
    if (!m_relevantUsersView || !m_talkingPoint)
        return;
    if (!m_talkingPoint->relevantUsers().isEmpty()) {
        m_relevantUsersView->setUsers(m_talkingPoint->relevantUsers());
        m_relevantUsersLabel->setHidden(true);
    }
}
