#pragma once

#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"
#include "Storyboard/StoryboardIdentifiers.h"

#include <QPointer>
#include <QString>

#include <optional>

// The title of a section; the tables show its content view as the section's header.
class TovraTableViewHeaderCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit TovraTableViewHeaderCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    ~TovraTableViewHeaderCell() override;

    const std::optional<QString>& title() const { return m_title; }
    // No title clears the label.
    void setTitle(const std::optional<QString>& title);

    ui::Label* headerLabel() const { return m_headerLabel; }
    void setHeaderLabel(ui::Label* label) { m_headerLabel = label; }

    // The prototype: the label laid out and connected; its frame's height is the header height.
    static TovraTableViewHeaderCell* make(const QString& reuseIdentifier = cell::tovraTableViewHeader);
    static void registerPrototype(ui::TableView& tableView,
                                  const QString& reuseIdentifier = cell::tovraTableViewHeader,
                                  ui::TableView::SelectionAction onSelect = {});

    static constexpr double height = 40;

    void layoutSubviews() override;

private:
    std::optional<QString> m_title;
    QPointer<ui::Label> m_headerLabel;
};
