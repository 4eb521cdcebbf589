/*
 * Lays out sections of rows in a clipped view and scrolls by moving one content view up by the
 * content offset. reloadData only asks the data source and delegate for counts and heights, stored
 * per section. layoutRows, run from layoutSubviews, computes row tops and asks for cells only for
 * rows meeting the viewport. It measures rows of automatic height and repeats, up to four passes,
 * while heights change. Cells come from registered prototypes through a reuse pool keyed by
 * identifier; cells handed out but not placed stay loose until the next reload deletes them.
 * Selection, one swipe-to-delete button and the focused row survive reloads and layouts.
 */
#include "Platform/UI/TableView.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/LivePointers.h"
#include "Platform/UI/TableViewDataSource.h"
#include "Platform/UI/TableViewDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Used when no positive estimate is given and when a measured cell reports a height of zero or
// less.
constexpr double fallbackEstimate = 44;
constexpr double groupedHeaderHeight = 18;
// Points per wheel notch of 120 angle units.
constexpr double wheelStep = 40;
constexpr int rowAnimationMilliseconds = 250;
// Automatic heights can move rows into or out of view; a few passes settle them.
constexpr int layoutPasses = 4;
const Color groupedBackground = Color::fromWhite(0.94);
const Color deleteColor(1.0, 59.0 / 255.0, 48.0 / 255.0);

}  // namespace

TableView::TableView(Style style, QWidget* parent)
    : View(parent)
    , m_style(style)
{
    setObjectName(QStringLiteral("tableView"));
    setBackgroundColor(style == Style::Grouped ? groupedBackground : Color::white());
    // Clipping hides the parts of the content view outside the viewport.
    setClipsToBounds(true);
    // Holds every cell and header; layoutRows places it at minus the content offset.
    m_contentView = new View(this);
    m_contentView->setObjectName(QStringLiteral("tableContent"));

    // A child of the table, not of the content view, so layoutRows converts the swiped cell's
    // frame by subtracting the offset.
    m_deleteButton = new Button(Button::Type::Custom, this);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_deleteButton->setTitle(QStringLiteral("Delete"));
    m_deleteButton->setTitleColor(Color::white());
    m_deleteButton->setBackgroundColor(deleteColor);
    m_deleteButton->setHidden(true);
    connect(m_deleteButton, &Button::tapped, this, [this] {
        // Read before closeSwipe, which clears the swiped cell that swipedRow looks up.
        const std::optional<IndexPath> row = swipedRow();
        closeSwipe();
        if (row && m_dataSource)
            m_dataSource->commitEditingStyle(TableViewCell::EditingStyle::Delete, *row);
    });
}

TableView::~TableView() = default;

void TableView::setDataSource(TableViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    // A new data source makes the next layoutSubviews do a full reload.
    m_loaded = false;
    setNeedsLayout();
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    m_delegate = delegate;
    setNeedsLayout();
}

void TableView::setRowHeight(double height)
{
    // Read only by reloadData; a negative value makes rows that the delegate gives no height
    // automatic.
    m_rowHeight = height;
}

void TableView::setEstimatedRowHeight(double height)
{
    m_estimatedRowHeight = height;
}

int TableView::numberOfRows(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    // Counts come from the last reload, not from the data source as it stands now.
    return int(m_sections[size_t(section)].rowHeights.size());
}

bool TableView::isValid(const IndexPath& indexPath) const
{
    return indexPath.row() >= 0 && indexPath.row() < numberOfRows(indexPath.section());
}

void TableView::registerPrototype(const QString& reuseIdentifier, CellFactory make, SelectionAction onSelect)
{
    m_prototypes.insert(reuseIdentifier, Prototype{std::move(make), std::move(onSelect)});
}

TableViewCell* TableView::makeCell(const QString& reuseIdentifier)
{
    auto pooled = m_reusePool.find(reuseIdentifier);
    // Takes the most recently pooled cell, skipping null entries, before falling back to the
    // prototype's factory.
    while (pooled != m_reusePool.end() && !pooled->isEmpty()) {
        if (TableViewCell* cell = pooled->takeLast()) {
            cell->prepareForReuse();
            m_looseCells.append(cell);
            return cell;
        }
    }
    const auto prototype = m_prototypes.constFind(reuseIdentifier);
    if (prototype == m_prototypes.constEnd() || !prototype->make)
        return nullptr;
    TableViewCell* cell = prototype->make();
    if (!cell)
        return nullptr;
    // The identifier set here is what release later uses to send the cell back to this pool.
    cell->setReuseIdentifier(reuseIdentifier);
    m_contentView->addSubview(cell);
    cell->setHidden(true);
    // Only the width is set; the factory's height stays until the cell is measured or placed.
    cell->setFrame(QRectF(0, 0, bounds().width(), cell->frame().height()));
    // Every handed-out cell counts as loose until layoutRows takes it for a row.
    m_looseCells.append(cell);
    return cell;
}

TableViewCell* TableView::dequeueReusableCell(const QString& reuseIdentifier)
{
    return makeCell(reuseIdentifier);
}

TableViewCell* TableView::dequeueReusableCell(const QString& reuseIdentifier, const IndexPath& indexPath)
{
    // With an index path the caller always gets a cell: a missing prototype logs a warning and
    // gives a plain cell.
    if (TableViewCell* cell = makeCell(reuseIdentifier))
        return cell;
    qWarning() << "ui::TableView: no cell prototype" << reuseIdentifier << "for row" << indexPath.toString();
    auto* cell = new TableViewCell(reuseIdentifier);
    m_contentView->addSubview(cell);
    cell->setHidden(true);
    m_looseCells.append(cell);
    return cell;
}

void TableView::setStaticSections(const QList<StaticSection>& sections)
{
    m_staticSections = sections;
    for (const StaticSection& section : sections) {
        for (TableViewCell* cell : section.cells) {
            // Marked as static so that release and releaseAll only hide these cells, never pool or
            // delete them.
            m_staticCells.insert(cell);
            m_contentView->addSubview(cell);
            cell->setHidden(true);
        }
        if (section.headerView) {
            m_contentView->addSubview(section.headerView);
            section.headerView->setHidden(true);
        }
    }
}

int TableView::numberOfStaticRows(int section) const
{
    return section >= 0 && section < m_staticSections.size() ? int(m_staticSections[section].cells.size()) : 0;
}

TableViewCell* TableView::staticCell(const IndexPath& indexPath) const
{
    if (indexPath.row() < 0 || indexPath.row() >= numberOfStaticRows(indexPath.section()))
        return nullptr;
    return m_staticSections[indexPath.section()].cells[indexPath.row()];
}

View* TableView::staticHeaderView(int section) const
{
    return section >= 0 && section < m_staticSections.size() ? m_staticSections[section].headerView : nullptr;
}

void TableView::release(TableViewCell* cell)
{
    if (!cell)
        return;
    // Closing first keeps the delete button from staying over a row whose cell has gone.
    if (cell == m_swipedCell)
        closeSwipe();
    m_rowIdentifiers.remove(cell);
    // Hidden with the focus, a cell would hand it to whatever comes next in the window (another screen's button).
    if (QWidget* focused = QApplication::focusWidget(); focused && (focused == cell || cell->isAncestorOf(focused)))
        setFocus(Qt::OtherFocusReason);
    cell->setHidden(true);
    cell->setSelected(false);
    cell->setHighlighted(false);
    cell->setSwipeOffset(0);
    // Static cells are only hidden and reset.
    if (m_staticCells.contains(cell))
        return;
    // Pooled only when its identifier names a registered prototype.
    if (!cell->reuseIdentifier().isEmpty() && m_prototypes.contains(cell->reuseIdentifier())) {
        m_reusePool[cell->reuseIdentifier()].append(cell);
        return;
    }
    // A cell made by the data source itself is not reused.
    cell->deleteLater();
}

void TableView::releaseAll()
{
    closeSwipe();
    for (const auto& cell : std::as_const(m_visible))
        release(cell);
    m_visible.clear();
    for (Section& section : m_sections) {
        // When static sections exist a header may be one of their header views, so it is hidden
        // instead of deleted.
        if (section.header && !m_staticSections.isEmpty()) {
            section.header->setHidden(true);
            continue;
        }
        if (section.header)
            section.header->deleteLater();
    }
    // Cells handed out but never shown as rows (such as header cells whose content view became a header).
    for (const auto& cell : std::as_const(m_looseCells)) {
        if (cell && !m_staticCells.contains(cell))
            cell->deleteLater();
    }
    m_looseCells.clear();
}

void TableView::reloadData()
{
    // A reload asked for while the rows are being laid out (from a data source's answer) waits for the layout.
    if (m_layingOut || m_reloading) {
        m_reloadPending = true;
        return;
    }
    // Rows that change in number on screen move to their new places; the rows as they stood are kept for that.
    const bool wasLoaded = m_loaded;
    // Taken before releaseAll, while the focused widget still sits in a visible cell.
    rememberFocusedRow();
    releaseAll();
    // The old sections keep their row tops for moveRows.
    std::vector<Section> before = std::move(m_sections);
    m_sections.clear();
    m_selected.clear();
    m_loaded = true;
    if (!m_dataSource) {
        computePositions();
        setNeedsLayout();
        return;
    }
    m_reloading = true;
    // Negative counts from the data source become zero.
    const int sections = std::max(0, m_dataSource->numberOfSections());
    m_sections.resize(size_t(sections));
    for (int s = 0; s < sections; ++s) {
        Section& section = m_sections[size_t(s)];
        View* header = m_delegate ? m_delegate->viewForHeader(s) : nullptr;
        if (header) {
            // A header handed out as a cell stops counting as loose, so only the header pass of
            // releaseAll deletes it.
            m_looseCells.removeIf([header](const QPointer<TableViewCell>& cell) { return cell == header; });
            // A cell's content view given as a header is laid out by its cell one last time, at the table's width.
            if (auto* owner = qobject_cast<TableViewCell*>(header->parentWidget())) {
                owner->setFrame(QRectF(0, 0, bounds().width(), owner->frame().height()));
                owner->setNeedsLayout();
                owner->layoutIfNeeded();
            }
            m_contentView->addSubview(header);
            header->setHidden(false);
        }
        section.header = header;
        // A non-negative delegate height wins, then the header view's own height, then 18 for
        // grouped and 0 for plain; a grouped section whose delegate gives -1 and no view gets 18.
        const std::optional<double> headerHeight = m_delegate ? m_delegate->heightForHeader(s) : std::nullopt;
        if (headerHeight && *headerHeight >= 0)
            section.headerHeight = *headerHeight;
        else if (header)
            section.headerHeight = header->frame().height();
        else
            section.headerHeight = m_style == Style::Grouped ? groupedHeaderHeight : 0;

        const int rows = std::max(0, m_dataSource->numberOfRows(s));
        section.rowHeights.resize(size_t(rows));
        section.automatic.assign(size_t(rows), false);
        section.measured.assign(size_t(rows), false);
        for (int r = 0; r < rows; ++r) {
            const IndexPath indexPath(r, s);
            // The delegate's height beats rowHeight; a negative result marks the row automatic and
            // starts it at an estimate. With rowHeight -1, no delegate and estimatedRowHeight 0
            // the row starts at 44 until measured.
            double height = m_rowHeight;
            if (m_delegate) {
                if (const std::optional<double> asked = m_delegate->heightForRow(indexPath))
                    height = *asked;
            }
            if (height < 0) {
                section.automatic[size_t(r)] = true;
                std::optional<double> estimate = m_delegate ? m_delegate->estimatedHeightForRow(indexPath)
                                                            : std::nullopt;
                height = estimate && *estimate > 0 ? *estimate
                                                   : (m_estimatedRowHeight > 0 ? m_estimatedRowHeight : fallbackEstimate);
            }
            section.rowHeights[size_t(r)] = height;
        }
    }
    m_reloading = false;
    computePositions();
    // Animates only a table that was loaded and visible and whose per-section row counts changed.
    if (wasLoaded && isVisible() && rowCountsDiffer(before))
        moveRows(before);
    // Cells are asked for at the next layout pass, as on the platform, so that reloads in a row build each once.
    setNeedsLayout();
}

// Sections [3, 5] becoming [3, 4] is true; becoming three sections is false.
bool TableView::rowCountsDiffer(const std::vector<Section>& before) const
{
    // Sections that come or go (a first load) are no rows moving.
    if (before.size() != m_sections.size())
        return false;
    for (size_t s = 0; s < before.size(); ++s) {
        if (before[s].rowHeights.size() != m_sections[s].rowHeights.size())
            return true;
    }
    return false;
}

void TableView::moveRows(const std::vector<Section>& before)
{
    // Keyed by index path: the row now at an index path slides from where that index path stood
    // before.
    QMap<IndexPath, double> oldTops;
    for (size_t s = 0; s < before.size(); ++s) {
        for (size_t r = 0; r < before[s].rowTops.size(); ++r)
            oldTops.insert(IndexPath(int(r), int(s)), before[s].rowTops[r]);
    }
    m_rowAnimation.schedule(
        true, rowAnimationMilliseconds,
        [this, oldTops]() -> std::function<void(double)> {
            // The start step lays out first, so the new cells exist in m_visible.
            layoutIfNeeded();
            struct Move {
                QPointer<TableViewCell> cell;
                QRectF to;
                double fromTop;
            };
            QList<Move> moves;
            for (auto it = m_visible.constBegin(); it != m_visible.constEnd(); ++it) {
                const QRectF to = rectForRow(it.key());
                const auto old = oldTops.constFind(it.key());
                if (it.value() && old != oldTops.constEnd() && std::abs(*old - to.top()) > 0.01)
                    moves.append(Move{it.value(), to, *old});
            }
            // Even when nothing below moves, input waits as long as the platform's row animation would.
            return [moves](double t) {
                for (const Move& move : moves) {
                    if (move.cell)
                        move.cell->setFrame(move.to.translated(0, (move.fromTop - move.to.top()) * (1 - t)));
                }
            };
        },
        [this] {
            for (auto it = m_visible.constBegin(); it != m_visible.constEnd(); ++it) {
                // The finish step puts every visible cell exactly at its row.
                if (it.value())
                    it.value()->setFrame(rectForRow(it.key()));
            }
        });
}

// A section with an 18 high header and two 44 high rows gets rows at 18 and 62, and the next
// section starts at 106.
void TableView::computePositions()
{
    double y = 0;
    for (Section& section : m_sections) {
        section.top = y;
        y += section.headerHeight;
        section.rowTops.resize(section.rowHeights.size());
        for (size_t r = 0; r < section.rowHeights.size(); ++r) {
            section.rowTops[r] = y;
            y += section.rowHeights[r];
        }
    }
    m_contentHeight = y;
}

double TableView::viewportHeight() const
{
    return bounds().height();
}

double TableView::contentHeight() const
{
    return m_contentHeight;
}

double TableView::measure(TableViewCell* cell, double width) const
{
    // The width is set and the cell laid out before asking its size, so width-dependent content
    // fits; a height of 0 or less becomes 44.
    cell->setFrame(QRectF(cell->frame().topLeft(), QSizeF(width, cell->frame().height())));
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    const double height = cell->sizeThatFits(QSizeF(width, 0)).height();
    return height > 0 ? height : fallbackEstimate;
}

void TableView::applySelection(TableViewCell* cell, const IndexPath& indexPath) const
{
    cell->setSelected(m_selected.contains(indexPath));
}

void TableView::layoutRows()
{
    // Cells asked for below can trigger a layout; this guard keeps layoutRows from running inside
    // itself.
    if (m_layingOut)
        return;
    m_layingOut = true;
    const double width = bounds().width();
    for (int pass = 0; pass < layoutPasses; ++pass) {
        computePositions();
        // With 1000 of content and a 400 high viewport the offset stays in 0 to 600; shorter
        // content pins it to 0.
        m_contentOffset = std::clamp(m_contentOffset, 0.0, std::max(0.0, m_contentHeight - viewportHeight()));
        const double top = m_contentOffset;
        const double bottom = m_contentOffset + viewportHeight();
        QList<IndexPath> onScreen;
        for (int s = 0; s < numberOfSections(); ++s) {
            const Section& section = m_sections[size_t(s)];
            for (int r = 0; r < int(section.rowHeights.size()); ++r) {
                const double rowTop = section.rowTops[size_t(r)];
                // A row ending exactly at the viewport's top or starting at its bottom is not on
                // screen.
                if (rowTop + section.rowHeights[size_t(r)] > top && rowTop < bottom)
                    onScreen.append(IndexPath(r, s));
            }
        }
        // Rows that scrolled off give their cells back first, so that the rows coming on can reuse them.
        for (auto it = m_visible.begin(); it != m_visible.end();) {
            if (onScreen.contains(it.key())) {
                ++it;
                continue;
            }
            release(it.value());
            it = m_visible.erase(it);
        }
        bool heightsChanged = false;
        for (const IndexPath& indexPath : std::as_const(onScreen)) {
            Section& section = m_sections[size_t(indexPath.section())];
            const size_t r = size_t(indexPath.row());
            QPointer<TableViewCell> cell = m_visible.value(indexPath);
            if (!cell && m_dataSource) {
                cell = m_dataSource->cellForRow(indexPath);
                if (cell) {
                    // Leaving the loose list keeps the next reload from deleting a cell that now
                    // shows a row.
                    m_looseCells.removeAll(cell);
                    if (cell->superview() != m_contentView)
                        m_contentView->addSubview(cell);
                    applySelection(cell, indexPath);
                    m_visible.insert(indexPath, cell);
                    // Asked now, while the data source still shows what the cell does.
                    m_rowIdentifiers.insert(cell, m_dataSource->identifierForRow(indexPath));
                }
            }
            if (!cell)
                continue;
            // Each automatic row is measured once per reload or width change; a new height moves
            // every row below, so another pass is run.
            if (section.automatic[r] && !section.measured[r]) {
                const double height = measure(cell, width);
                section.measured[r] = true;
                if (std::abs(height - section.rowHeights[r]) > 0.01) {
                    section.rowHeights[r] = height;
                    heightsChanged = true;
                }
            }
        }
        if (!heightsChanged)
            break;
    }
    // Run once more so the tops match the last measurements even when the passes ran out.
    computePositions();

    // At least as tall as the viewport, so short content still fills it.
    m_contentView->setFrame(QRectF(0, -m_contentOffset, width, std::max(m_contentHeight, viewportHeight())));
    for (auto it = m_visible.constBegin(); it != m_visible.constEnd(); ++it) {
        TableViewCell* cell = it.value();
        if (!cell)
            continue;
        cell->setFrame(rectForRow(it.key()));
        cell->setShowsSeparator(m_separatorStyle == SeparatorStyle::SingleLine);
        cell->setHidden(false);
    }
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section& section = m_sections[size_t(s)];
        if (!section.header)
            continue;
        section.header->setFrame(rectForHeader(s));
        section.header->setHidden(false);
        section.header->raise();
    }
    if (m_swipedCell) {
        // The button lines up with the swiped cell's right edge, deleteButtonWidth wide.
        const QRectF cellFrame = m_swipedCell->frame().translated(0, -m_contentOffset);
        m_deleteButton->setFrame(QRectF(cellFrame.right() - deleteButtonWidth, cellFrame.top(), deleteButtonWidth,
                                        cellFrame.height()));
        m_deleteButton->raise();
    }
    m_laidOutWidth = width;
    m_layingOut = false;
    // Focus is put back only when no reload is pending; otherwise the layout that follows the
    // reload puts it back.
    if (std::exchange(m_reloadPending, false))
        reloadData();
    else
        restoreFocusedRow();
}

void TableView::rememberFocusedRow()
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return;
    for (auto it = m_visible.constBegin(); it != m_visible.constEnd(); ++it) {
        TableViewCell* cell = it.value();
        if (cell && (cell == focused || cell->isAncestorOf(focused))) {
            // An empty control name means the cell itself had the focus.
            m_focusedRow = FocusedRow{it.key(), m_rowIdentifiers.value(cell),
                                      focused == cell ? QString() : focused->objectName()};
            return;
        }
    }
}

void TableView::restoreFocusedRow()
{
    if (!m_focusedRow)
        return;
    // The remembered row is used at most once.
    const FocusedRow row = *std::exchange(m_focusedRow, std::nullopt);
    // The person may have moved on meanwhile.
    if (!hasFocus())
        return;
    // The row identifier first, so a row that moved keeps the focus; an empty identifier skips the
    // search.
    std::optional<IndexPath> target = row.identifier.isEmpty() ? std::nullopt : rowOfIdentifier(row.identifier);
    if (!target && numberOfSections() > 0) {
        // Gone from the list: the row now nearest its place.
        int section = std::min(row.indexPath.section(), numberOfSections() - 1);
        while (section > 0 && numberOfRows(section) == 0)
            --section;
        if (numberOfRows(section) > 0)
            target = IndexPath(std::min(row.indexPath.row(), numberOfRows(section) - 1), section);
    }
    if (target)
        focusRow(*target, row.controlName);
}

std::optional<IndexPath> TableView::rowOfIdentifier(const QString& identifier) const
{
    for (int section = 0; section < numberOfSections(); ++section) {
        for (int index = 0; index < numberOfRows(section); ++index) {
            const IndexPath indexPath(index, section);
            // Asks the data source about each row in order until one matches.
            if (m_dataSource->identifierForRow(indexPath) == identifier)
                return indexPath;
        }
    }
    return std::nullopt;
}

bool TableView::focusRow(const IndexPath& indexPath, const QString& controlName)
{
    // Scrolling first runs a layout, so the row's cell is in m_visible if the row exists.
    scrollRowIntoView(indexPath);
    TableViewCell* cell = m_visible.value(indexPath);
    if (!cell)
        return false;
    QWidget* target = controlName.isEmpty() ? nullptr : cell->findChild<QWidget*>(controlName);
    // A named control is preferred only while shown and enabled; otherwise the cell takes the
    // focus if it accepts Tab focus.
    if (!target || !target->isVisibleTo(cell) || !target->isEnabled())
        target = (cell->focusPolicy() & Qt::TabFocus) ? cell : nullptr;
    if (!target)
        return false;
    target->setFocus(Qt::OtherFocusReason);
    return true;
}

void TableView::scrollRowIntoView(const IndexPath& indexPath)
{
    if (!isValid(indexPath))
        return;
    const QRectF row = rectForRow(indexPath);
    if (row.top() < m_contentOffset)
        setContentOffset(row.top());
    else if (row.bottom() > m_contentOffset + viewportHeight())
        setContentOffset(row.bottom() - viewportHeight());
}

bool TableView::moveFocus(const TableViewCell* from, bool down)
{
    const std::optional<IndexPath> start = indexPathForCell(from);
    if (!start)
        return false;
    QWidget* focused = QApplication::focusWidget();
    // The name of the focused control inside the cell, so the same control is focused in the next
    // row.
    const QString controlName = focused && focused != from && from->isAncestorOf(focused) ? focused->objectName()
                                                                                       : QString();
    const double offset = m_contentOffset;
    int section = start->section();
    int index = start->row();
    for (;;) {
        index += down ? 1 : -1;
        // Crosses section ends and skips empty sections: going down from the last row of section 0
        // past an empty section 1 lands on section 2, row 0.
        while (section >= 0 && section < numberOfSections() && (index < 0 || index >= numberOfRows(section))) {
            section += down ? 1 : -1;
            if (section >= 0 && section < numberOfSections())
                index = down ? 0 : numberOfRows(section) - 1;
        }
        if (section < 0 || section >= numberOfSections()) {
            // Nothing further takes the focus: the list stays where it was.
            setContentOffset(offset);
            return false;
        }
        if (focusRow(IndexPath(index, section), controlName))
            return true;
    }
}

void TableView::layoutSubviews()
{
    if (!m_loaded)
        reloadData();
    // A new width changes the heights of rows sized by their content, so every row is measured
    // again.
    if (std::abs(bounds().width() - m_laidOutWidth) > 0.01) {
        // A new width changes the heights of content-sized rows.
        for (Section& section : m_sections)
            std::fill(section.measured.begin(), section.measured.end(), false);
    }
    layoutRows();
}

TableViewCell* TableView::cellForRow(const IndexPath& indexPath) const
{
    return m_visible.value(indexPath);
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const
{
    if (!cell)
        return std::nullopt;
    for (auto it = m_visible.constBegin(); it != m_visible.constEnd(); ++it) {
        if (it.value() == cell)
            return it.key();
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRow(const QPointF& pointInTable) const
{
    // Points in the table's coordinates move to content coordinates; headers and space below the
    // last row give none.
    const double y = pointInTable.y() + m_contentOffset;
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section& section = m_sections[size_t(s)];
        for (int r = 0; r < int(section.rowHeights.size()); ++r) {
            const double rowTop = section.rowTops[size_t(r)];
            if (y >= rowTop && y < rowTop + section.rowHeights[size_t(r)])
                return IndexPath(r, s);
        }
    }
    return std::nullopt;
}

QList<TableViewCell*> TableView::visibleCells() const
{
    return livePointers(m_visible.values());
}

View* TableView::headerView(int section) const
{
    return section >= 0 && section < numberOfSections() ? m_sections[size_t(section)].header.data() : nullptr;
}

QRectF TableView::rectForRow(const IndexPath& indexPath) const
{
    if (!isValid(indexPath))
        return QRectF();
    const Section& section = m_sections[size_t(indexPath.section())];
    return QRectF(0, section.rowTops[size_t(indexPath.row())], bounds().width(),
                  section.rowHeights[size_t(indexPath.row())]);
}

QRectF TableView::rectForHeader(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return QRectF();
    return QRectF(0, m_sections[size_t(section)].top, bounds().width(), m_sections[size_t(section)].headerHeight);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const
{
    if (m_selected.isEmpty())
        return std::nullopt;
    return m_selected.first();
}

QList<IndexPath> TableView::indexPathsForSelectedRows() const
{
    return m_selected;
}

void TableView::selectRow(const IndexPath& indexPath, bool)
{
    if (!isValid(indexPath))
        return;
    // Single selection clears the others here without telling the delegate.
    if (!m_allowsMultipleSelection) {
        for (const IndexPath& selected : std::as_const(m_selected)) {
            if (TableViewCell* cell = cellForRow(selected))
                cell->setSelected(false);
        }
        m_selected.clear();
    }
    if (!m_selected.contains(indexPath))
        m_selected.append(indexPath);
    if (TableViewCell* cell = cellForRow(indexPath))
        cell->setSelected(true);
}

void TableView::deselectRow(const IndexPath& indexPath, bool)
{
    m_selected.removeAll(indexPath);
    if (TableViewCell* cell = cellForRow(indexPath))
        cell->setSelected(false);
}

void TableView::tapRow(const IndexPath& indexPath)
{
    if (!m_allowsSelection || !isValid(indexPath))
        return;
    // With multiple selection, tapping a selected row deselects it.
    if (m_allowsMultipleSelection && m_selected.contains(indexPath)) {
        deselectRow(indexPath, false);
        if (m_delegate)
            m_delegate->didDeselectRow(indexPath);
        return;
    }
    if (!m_allowsMultipleSelection) {
        const QList<IndexPath> previous = m_selected;
        // Deselected one by one so that the delegate hears of each.
        for (const IndexPath& selected : previous) {
            if (selected == indexPath)
                continue;
            deselectRow(selected, false);
            if (m_delegate)
                m_delegate->didDeselectRow(selected);
        }
    }
    selectRow(indexPath, false);
    // Held as a QPointer because the delegate's answer may reload the table and delete the cell.
    QPointer<TableViewCell> cell = cellForRow(indexPath);
    if (m_delegate)
        m_delegate->didSelectRow(indexPath);
    if (cell) {
        const auto prototype = m_prototypes.constFind(cell->reuseIdentifier());
        if (prototype != m_prototypes.constEnd() && prototype->onSelect)
            prototype->onSelect(*cell);
    }
}

void TableView::setContentOffset(double offset)
{
    // The new offset is clamped by the layout that follows.
    m_contentOffset = offset;
    layoutRows();
}

void TableView::scrollToRow(const IndexPath& indexPath)
{
    if (isValid(indexPath))
        setContentOffset(rectForRow(indexPath).top());
}

std::optional<IndexPath> TableView::swipedRow() const
{
    return indexPathForCell(m_swipedCell);
}

void TableView::revealDeleteButton(const IndexPath& indexPath)
{
    TableViewCell* cell = cellForRow(indexPath);
    // Only a visible row the data source lets be edited shows the button, and one row at a time.
    if (!cell || !m_dataSource || !m_dataSource->canEditRow(indexPath))
        return;
    if (m_swipedCell && m_swipedCell != cell)
        closeSwipe();
    m_swipedCell = cell;
    cell->setSwipeOffset(deleteButtonWidth);
    m_deleteButton->setHidden(false);
    layoutRows();
}

void TableView::closeSwipe()
{
    if (m_swipedCell)
        m_swipedCell->setSwipeOffset(0);
    m_swipedCell = nullptr;
    m_deleteButton->setHidden(true);
}

void TableView::cancelTracking()
{
    m_gesture.cancel();
}

void TableView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        View::mousePressEvent(event);
        return;
    }
    m_gesture.press(event->position());
    event->accept();
}

void TableView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_gesture.move(event->position()))
        event->accept();
}

void TableView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    m_gesture.release();
}

void TableView::wheelEvent(QWheelEvent* event)
{
    // Pixel deltas are used when given; otherwise one notch of 120 angle units scrolls 40 points,
    // so 240 scrolls 80 toward the top.
    const double delta = !event->pixelDelta().isNull() ? event->pixelDelta().y()
                                                       : event->angleDelta().y() / 120.0 * wheelStep;
    setContentOffset(m_contentOffset - delta);
    event->accept();
}

}  // namespace ui
