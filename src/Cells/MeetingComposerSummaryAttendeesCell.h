#pragma once

#include "CustomViews/UserScrollView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"
#include "Storyboard/StoryboardIdentifiers.h"

#include <QPointer>
#include <QStringList>

#include <optional>

// A meeting's people as a strip of profiles, or a line saying there is nobody to show.
class MeetingComposerSummaryAttendeesCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit MeetingComposerSummaryAttendeesCell(const QString& reuseIdentifier = QString(),
                                                 QWidget* parent = nullptr);
    ~MeetingComposerSummaryAttendeesCell() override;

    const std::optional<QStringList>& attendeeUsernames() const { return m_attendeeUsernames; }
    // An empty or absent list shows the label over whatever profiles the strip last held.
    void setAttendeeUsernames(const std::optional<QStringList>& usernames);

    ui::Label* attendeeLabel() const { return m_attendeeLabel; }
    void setAttendeeLabel(ui::Label* label) { m_attendeeLabel = label; }
    UserScrollView* attendeeScrollView() const { return m_attendeeScrollView; }
    void setAttendeeScrollView(UserScrollView* view) { m_attendeeScrollView = view; }

    // The prototype: the strip and the label laid out and connected.
    static MeetingComposerSummaryAttendeesCell* make(
        const QString& reuseIdentifier = cell::meetingComposerSummaryAttendees);
    static void registerPrototype(ui::TableView& tableView,
                                  const QString& reuseIdentifier = cell::meetingComposerSummaryAttendees,
                                  ui::TableView::SelectionAction onSelect = {});

    void layoutSubviews() override;

private:
    std::optional<QStringList> m_attendeeUsernames;
    QPointer<ui::Label> m_attendeeLabel;
    QPointer<UserScrollView> m_attendeeScrollView;
};
