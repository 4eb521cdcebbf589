/*
 * A table row holding a meeting's optional title and a pointer to the label that shows it; make
 * builds a prototype, and registerPrototype hands that builder to a table view under a reuse
 * identifier, with an optional selection action.
 */
#pragma once

#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"
#include "Storyboard/StoryboardIdentifiers.h"

#include <QPointer>
#include <QString>

#include <optional>

// The row of an unsent meeting: its title marked " (draft)".
class MeetingDraftCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit MeetingDraftCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    ~MeetingDraftCell() override;

    const std::optional<QString>& title() const { return m_title; }
    void setTitle(const std::optional<QString>& title);

    ui::Label* titleLabel() const { return m_titleLabel; }
    void setTitleLabel(ui::Label* label) { m_titleLabel = label; }

    void renderDraftTitle();

    // The prototype: the label laid out and connected.
    static MeetingDraftCell* make(const QString& reuseIdentifier = cell::meetingDraft);
    static void registerPrototype(ui::TableView& tableView, const QString& reuseIdentifier = cell::meetingDraft,
                                  ui::TableView::SelectionAction onSelect = {});

    void layoutSubviews() override;

private:
    std::optional<QString> m_title;
    // A guarded pointer: it reads as null once the label is destroyed, so any code using it must
    // check it first.
    QPointer<ui::Label> m_titleLabel;
};
