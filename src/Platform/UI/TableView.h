#pragma once

#include "Platform/UI/IndexPath.h"
#include "Platform/UI/TableViewCell.h"
#include "Platform/UI/TableViewGesture.h"
#include "Platform/UI/Transition.h"
#include "Platform/UI/View.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace ui {

class Button;
class TableViewDataSource;
class TableViewDelegate;

// A scrolling list of rows in sections. Cells are asked for only for the rows on screen and reused by their
// identifier as rows scroll off, so hundreds of rows reload at once. Rows of automatic height take the height of
// their cell's content once on screen and the estimate until then.
class TableView : public View {
    Q_OBJECT
public:
    enum class Style { Plain, Grouped };
    enum class SeparatorStyle { None, SingleLine };
    static constexpr double automaticDimension = -1;

    // A cell made from a prototype, with its outlets connected.
    using CellFactory = std::function<TableViewCell*()>;
    // What a tap on a row made from a prototype also does (a storyboard segue), after the delegate is told.
    using SelectionAction = std::function<void(TableViewCell& cell)>;

    // A section of a static table: cells laid out once, which the table owns.
    struct StaticSection {
        QList<TableViewCell*> cells;
        View* headerView = nullptr;
    };

    explicit TableView(Style style = Style::Plain, QWidget* parent = nullptr);
    ~TableView() override;

    Style style() const { return m_style; }
    // Neither is owned.
    TableViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(TableViewDelegate* delegate);

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    double estimatedRowHeight() const { return m_estimatedRowHeight; }
    void setEstimatedRowHeight(double height);
    SeparatorStyle separatorStyle() const { return m_separatorStyle; }

    // Asks the data source and delegate again for sections, rows and heights; clears the selection and any open
    // swipe. The cells of the rows on screen are asked for at the next layout pass (layoutIfNeeded forces it).
    // When the number of rows changes on screen, the rows slide to their new places, holding input meanwhile.
    void reloadData();
    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRows(int section) const;

    // Prototypes, by reuse identifier.
    void registerPrototype(const QString& reuseIdentifier, CellFactory make, SelectionAction onSelect = {});
    // A reused or new cell of that prototype; none for an unknown identifier.
    TableViewCell* dequeueReusableCell(const QString& reuseIdentifier);
    // The same for a row; an unknown identifier gives a plain cell (and a warning), never none.
    TableViewCell* dequeueReusableCell(const QString& reuseIdentifier, const IndexPath& indexPath);

    void setStaticSections(const QList<StaticSection>& sections);
    bool hasStaticContent() const { return !m_staticSections.isEmpty(); }
    int numberOfStaticSections() const { return int(m_staticSections.size()); }
    int numberOfStaticRows(int section) const;
    TableViewCell* staticCell(const IndexPath& indexPath) const;
    View* staticHeaderView(int section) const;

    // The cell showing a row, none when the row is not on screen.
    TableViewCell* cellForRow(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    std::optional<IndexPath> indexPathForRow(const QPointF& pointInTable) const;
    QList<TableViewCell*> visibleCells() const;
    View* headerView(int section) const;
    // In the table's content (scrolling) coordinates.
    QRectF rectForRow(const IndexPath& indexPath) const;
    QRectF rectForHeader(int section) const;
    double contentHeight() const;

    // Selection.
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    std::optional<IndexPath> indexPathForSelectedRow() const;
    QList<IndexPath> indexPathsForSelectedRows() const;
    void selectRow(const IndexPath& indexPath, bool animated);
    void deselectRow(const IndexPath& indexPath, bool animated);
    // What a tap on a row does: selects it (or, with multiple selection, toggles it), tells the delegate and
    // runs the prototype's selection action.
    void tapRow(const IndexPath& indexPath);

    // Scrolling.
    double contentOffset() const { return m_contentOffset; }
    void setContentOffset(double offset);
    void scrollToRow(const IndexPath& indexPath);
    // Moves the focus from the row of that cell to the next row down (or up) that takes it, scrolling it into
    // view; false when there is none.
    bool moveFocus(const TableViewCell* from, bool down);

    // Swipe to delete: a row the data source can edit shows its delete button while swiped open.
    std::optional<IndexPath> swipedRow() const;
    // What a completed swipe to the left does.
    void revealDeleteButton(const IndexPath& indexPath);
    void closeSwipe();
    Button* deleteButton() const { return m_deleteButton; }
    bool isSwipingRow() const { return m_gesture.isSwiping(); }
    // Forgets the press in progress (a container took the drag over).
    void cancelTracking();
    static constexpr double deleteButtonWidth = 74;

    void layoutSubviews() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Prototype {
        CellFactory make;
        SelectionAction onSelect;
    };
    struct Section {
        double top = 0;
        double headerHeight = 0;
        QPointer<View> header;
        std::vector<double> rowHeights;
        std::vector<bool> automatic;
        std::vector<bool> measured;
        std::vector<double> rowTops;
    };

    TableViewCell* makeCell(const QString& reuseIdentifier);
    void computePositions();
    bool rowCountsDiffer(const std::vector<Section>& before) const;
    void moveRows(const std::vector<Section>& before);
    void layoutRows();
    void release(TableViewCell* cell);
    void releaseAll();
    double viewportHeight() const;
    bool isValid(const IndexPath& indexPath) const;
    double measure(TableViewCell* cell, double width) const;
    void applySelection(TableViewCell* cell, const IndexPath& indexPath) const;
    // A reload keeps the focus on the row it was on (the same identifier, else the same place): the table holds
    // it while the rows are built again.
    void rememberFocusedRow();
    void restoreFocusedRow();
    std::optional<IndexPath> rowOfIdentifier(const QString& identifier) const;
    // The row's cell, on screen once scrolled to, or that control inside it (by name), takes the focus; false
    // when neither takes it.
    bool focusRow(const IndexPath& indexPath, const QString& controlName);
    void scrollRowIntoView(const IndexPath& indexPath);

    Style m_style;
    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    double m_rowHeight = 44;
    double m_estimatedRowHeight = 0;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    bool m_allowsSelection = true;
    bool m_allowsMultipleSelection = false;
    bool m_loaded = false;
    bool m_layingOut = false;
    bool m_reloading = false;
    bool m_reloadPending = false;

    View* m_contentView = nullptr;
    std::vector<Section> m_sections;
    double m_contentHeight = 0;
    double m_contentOffset = 0;
    double m_laidOutWidth = -1;
    QMap<IndexPath, QPointer<TableViewCell>> m_visible;
    // What each cell on screen shows, by the data source's identifier of its row.
    QHash<const TableViewCell*, QString> m_rowIdentifiers;
    QHash<QString, Prototype> m_prototypes;
    QHash<QString, QList<QPointer<TableViewCell>>> m_reusePool;
    // Cells handed out by a dequeue that are not (yet) showing a row.
    QList<QPointer<TableViewCell>> m_looseCells;
    QList<StaticSection> m_staticSections;
    QSet<TableViewCell*> m_staticCells;
    QList<IndexPath> m_selected;
    struct FocusedRow {
        IndexPath indexPath;
        QString identifier;
        // The control inside the cell that held it, none for the cell itself.
        QString controlName;
    };
    std::optional<FocusedRow> m_focusedRow;

    Transition m_rowAnimation;
    QPointer<TableViewCell> m_swipedCell;
    Button* m_deleteButton = nullptr;
    // The pointer gesture in progress; it reads which cell is swiped open.
    friend class TableViewGesture;
    TableViewGesture m_gesture{*this};
};

}  // namespace ui
