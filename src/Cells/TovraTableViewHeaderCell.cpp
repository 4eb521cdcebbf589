/*
 * Builds and lays out the header cell that a table registers as a prototype for its section
 * titles. make creates the cell at the fixed header height, attaches the title label and lays it
 * out at once. registerPrototype gives the table a factory that calls make with the chosen reuse
 * identifier. setTitle stores the title and writes it to the label only when a label is attached.
 */
#include "Cells/TovraTableViewHeaderCell.h"

#include "Cells/CellLabels.h"
#include "Helpers/TovraColor.h"

namespace {

// Side margin and label height, in points, used by layoutSubviews.
constexpr double inset = 20;
constexpr double labelHeight = 20;

}  // namespace

TovraTableViewHeaderCell::TovraTableViewHeaderCell(const QString& reuseIdentifier, QWidget* parent)
    : ui::TableViewCell(reuseIdentifier, parent)
{
}

TovraTableViewHeaderCell::~TovraTableViewHeaderCell() = default;

void TovraTableViewHeaderCell::setTitle(const std::optional<QString>& title)
{
    m_title = title;
    // A cell built without make may have no label, and then the title is only stored. No title
    // shows as empty text.
    if (m_headerLabel)
        m_headerLabel->setText(m_title.value_or(QString()));
}

TovraTableViewHeaderCell* TovraTableViewHeaderCell::make(const QString& reuseIdentifier)
{
    auto* cell = new TovraTableViewHeaderCell(reuseIdentifier);
    // Only the height is fixed here. The width stays as constructed, and layoutSubviews stretches
    // the label to whatever width the cell has.
    cell->setFrame(QRectF(0, 0, cell->frame().width(), height));
    cell->setHeaderLabel(CellLabels::add(*cell, QStringLiteral("headerLabel"),
                                         ui::Font::systemFont(14, ui::Font::Weight::Semibold), TovraColor::grey(),
                                         QStringLiteral("section")));
    // Laid out immediately, so the label has its frame as soon as make returns, without waiting
    // for a layout pass.
    cell->layoutSubviews();
    return cell;
}

void TovraTableViewHeaderCell::registerPrototype(ui::TableView& tableView, const QString& reuseIdentifier,
                                                 ui::TableView::SelectionAction onSelect)
{
    // The identifier is captured by value, so every cell the table makes carries the identifier it
    // was registered under.
    tableView.registerPrototype(reuseIdentifier, [reuseIdentifier] { return make(reuseIdentifier); },
                                std::move(onSelect));
}

void TovraTableViewHeaderCell::layoutSubviews()
{
    // The label is placed from the fixed height, not the current bounds. A cell 375 points wide
    // puts the label at (20, 14), 335 by 20, ending 6 points above the 40-point bottom. A cell
    // narrower than 40 points gives the label zero width.
    ui::TableViewCell::layoutSubviews();
    // Near the bottom edge, so that the title sits just above the rows it heads.
    if (m_headerLabel)
        m_headerLabel->setFrame(
            QRectF(inset, height - labelHeight - 6, std::max(0.0, bounds().width() - 2 * inset), labelHeight));
}
