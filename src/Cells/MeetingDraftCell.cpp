/*
 * Shows a meeting draft's title followed by " (draft)" in grey. setTitle stores the title and
 * calls renderDraftTitle, which clears the label and rebuilds its text: an absent title shows
 * "(draft)" alone in grey, and a present one is joined with the mark and coloured in two runs.
 * make sizes the cell to one 24-point line with 18 points above and below, adds the label and lays
 * it out; registerPrototype gives the table a factory for a given identifier.
 */
#include "Cells/MeetingDraftCell.h"

#include "Cells/CellLabels.h"
#include "Helpers/TovraColor.h"
#include "Platform/UI/AttributedString.h"

namespace {

constexpr double inset = 20;
constexpr double top = 18;
constexpr double lineHeight = 24;

const QString draftMark = QStringLiteral(" (draft)");

}  // namespace

MeetingDraftCell::MeetingDraftCell(const QString& reuseIdentifier, QWidget* parent)
    : ui::TableViewCell(reuseIdentifier, parent)
{
}

MeetingDraftCell::~MeetingDraftCell() = default;

void MeetingDraftCell::setTitle(const std::optional<QString>& title)
{
    m_title = title;
    renderDraftTitle();
}

void MeetingDraftCell::renderDraftTitle()
{
    // With no label there is nothing to render; the title is still stored by setTitle.
    if (!m_titleLabel)
        return;
    m_titleLabel->setText(QString());
    if (!m_title) {
        CellLabels::show(m_titleLabel, QStringLiteral("(draft)"), TovraColor::grey());
        return;
    }
    // Counted from the end, so the runs hold for a title of any length and script.
    ui::AttributedString text(*m_title + draftMark);
    const qsizetype length = text.length();
    // For "Sync" the text is "Sync (draft)", 12 long: black covers 4 from 0, and grey starts at 12
    // − 7 = 5 for 7, the "(draft)" part; the space at 4 is in neither run.
    text.addForegroundColor(ui::Color::black(), 0, length - draftMark.size());
    text.addForegroundColor(TovraColor::grey(), length - (draftMark.size() - 1), draftMark.size() - 1);
    m_titleLabel->setAttributedText(text);
}

MeetingDraftCell* MeetingDraftCell::make(const QString& reuseIdentifier)
{
    auto* cell = new MeetingDraftCell(reuseIdentifier);
    cell->setFrame(QRectF(0, 0, cell->frame().width(), 2 * top + lineHeight));
    cell->setTitleLabel(CellLabels::add(*cell, QStringLiteral("titleLabel"),
                                        ui::Font::systemFont(17, ui::Font::Weight::Regular), ui::Color::black(),
                                        QStringLiteral("meeting name (draft)")));
    cell->layoutSubviews();
    return cell;
}

void MeetingDraftCell::registerPrototype(ui::TableView& tableView, const QString& reuseIdentifier,
                                         ui::TableView::SelectionAction onSelect)
{
    tableView.registerPrototype(reuseIdentifier, [reuseIdentifier] { return make(reuseIdentifier); },
                                std::move(onSelect));
}

void MeetingDraftCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    if (m_titleLabel)
        m_titleLabel->setFrame(QRectF(inset, top, std::max(0.0, bounds().width() - 2 * inset), lineHeight));
}
