#pragma once

#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"
#include "Storyboard/StoryboardIdentifiers.h"

#include <QPointer>
#include <QString>

#include <optional>

// The one row of an empty section: a sentence saying what will appear there.
class MeetingSectionNullStateCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit MeetingSectionNullStateCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    ~MeetingSectionNullStateCell() override;

    const std::optional<QString>& nullStateText() const { return m_nullStateText; }
    // Never set, the label keeps its storyboard sentence.
    void setNullStateText(const std::optional<QString>& text);

    ui::Label* nullStateTextLabel() const { return m_nullStateTextLabel; }
    void setNullStateTextLabel(ui::Label* label) { m_nullStateTextLabel = label; }

    // The prototype: the label laid out and connected, with the sentence the dashboard shows.
    static MeetingSectionNullStateCell* make(const QString& reuseIdentifier = cell::meetingSectionNullState);
    static void registerPrototype(ui::TableView& tableView,
                                  const QString& reuseIdentifier = cell::meetingSectionNullState,
                                  ui::TableView::SelectionAction onSelect = {});

    void layoutSubviews() override;

private:
    std::optional<QString> m_nullStateText;
    QPointer<ui::Label> m_nullStateTextLabel;
};
