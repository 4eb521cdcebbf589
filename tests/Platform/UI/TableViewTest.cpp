/*
 * Tests a table view fed by a list screen whose data is a list of sections of row titles. Each row
 * cell is made from a registered prototype. Prototypes also carry a segue action that the fixture
 * records, alongside the select and deselect events, in one event list. The tests cover row and
 * header geometry, automatic row heights and cell reuse. They cover reloads that wait for the next
 * layout pass, taps and keyboard focus, animated row moves that hold input, and swipe to delete. A
 * final test covers a static grouped table. The load helper reloads and lays out at once, since a
 * reload alone builds no cells.
 */
#include "Platform/UI/Animations.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/InputBlocker.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableViewController.h"
#include "Platform/UI/Window.h"
#include "Support/LetTransitionsRun.h"
#include "Support/TestScreen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QTest>

namespace {

// A row cell as a storyboard prototype makes it: a label outlet laid out in the content view.
class RowCell : public ui::TableViewCell {
    Q_OBJECT
public:
    // Unlimited lines with word wrapping let the label grow to its text, and automatic rows take
    // their height from that.
    RowCell()
    {
        titleLabel = new ui::Label(contentView());
        titleLabel->setNumberOfLines(0);
        titleLabel->setLineBreakMode(ui::Label::LineBreakMode::WordWrapping);
    }
    void layoutSubviews() override
    {
        ui::TableViewCell::layoutSubviews();
        // The label is given 15 on each side and a height of 0, and sizeToFit then sets its height
        // from the text.
        titleLabel->setFrame(QRectF(15, 10, bounds().width() - 30, 0));
        titleLabel->sizeToFit();
    }
    QPointer<ui::Label> titleLabel;
};

// A header prototype whose title outlet its own layout places.
class HeaderCell : public ui::TableViewCell {
    Q_OBJECT
public:
    HeaderCell()
    {
        // The 30-high frame sets the header height, as rectForHeader shows.
        setFrame(QRectF(0, 0, 320, 30));
        titleLabel = new ui::Label(contentView());
    }
    void layoutSubviews() override
    {
        ui::TableViewCell::layoutSubviews();
        titleLabel->setFrame(QRectF(15, 0, bounds().width() - 30, bounds().height()));
    }
    QPointer<ui::Label> titleLabel;
};

class ListScreen : public ui::TableViewController {
    Q_OBJECT
public:
    // Counts come straight from the sections list. Rows are indexed within the counts given here.
    int numberOfSections() override { return int(sections.size()); }
    int numberOfRows(int section) override { return int(sections[section].size()); }
    ui::TableViewCell* cellForRow(const ui::IndexPath& indexPath) override
    {
        ++askedCells;
        // std::exchange clears the flag as it reads it, so exactly one reload is asked for while a
        // cell is being made. The test checks that this reload runs after the current layout
        // instead of breaking it.
        if (std::exchange(reloadWhileAsked, false))
            tableView()->reloadData();
        // The cast relies on the "Row" prototype making a RowCell.
        auto* cell = static_cast<RowCell*>(tableView()->dequeueReusableCell("Row", indexPath));
        const QString& text = sections[indexPath.section()][indexPath.row()];
        cell->titleLabel->setText(text);
        // A row written "-..." is a note: no tap, no focus.
        cell->setSelectionStyle(text.startsWith('-') ? ui::TableViewCell::SelectionStyle::None
                                                     : ui::TableViewCell::SelectionStyle::Default);
        return cell;
    }
    // The row's text serves as its identity across reloads. The focus test relies on this, so two
    // rows with equal text cannot be told apart.
    QString identifierForRow(const ui::IndexPath& indexPath) override
    {
        return sections[indexPath.section()][indexPath.row()];
    }
    ui::View* viewForHeader(int section) override
    {
        if (!withHeaders)
            return nullptr;
        // As the tab screens do: a header cell's content view serves as the header.
        auto* header = static_cast<HeaderCell*>(tableView()->dequeueReusableCell("Header"));
        header->titleLabel->setText(QString("Section %1").arg(section));
        return header->contentView();
    }
    // Only rows in section 0 can be edited, so only they reveal Delete when swiped.
    bool canEditRow(const ui::IndexPath& indexPath) override { return indexPath.section() == 0; }
    void commitEditingStyle(ui::TableViewCell::EditingStyle style, const ui::IndexPath& indexPath) override
    {
        // Only Delete changes the data. The row is removed from the model, then the table reloads.
        if (style != ui::TableViewCell::EditingStyle::Delete)
            return;
        sections[indexPath.section()].removeAt(indexPath.row());
        tableView()->reloadData();
    }
    void didSelectRow(const ui::IndexPath& indexPath) override { events.append("select " + indexPath.toString()); }
    void didDeselectRow(const ui::IndexPath& indexPath) override
    {
        events.append("deselect " + indexPath.toString());
    }

    QList<QStringList> sections;
    bool withHeaders = false;
    bool reloadWhileAsked = false;
    int askedCells = 0;
    QStringList events;
};

// The list becomes the window's root before its table is read. The Row prototype counts every cell
// it makes and records "segue " plus the cell's title when its segue runs. The Header prototype
// has no segue action.
class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = new ListScreen;
        window.setRootViewController(list);
        table = list->tableView();
        table->registerPrototype(
            "Row",
            [this] {
                ++madeCells;
                return new RowCell;
            },
            [this](ui::TableViewCell& cell) { list->events.append("segue " + static_cast<RowCell&>(cell).titleLabel->text()); });
        table->registerPrototype("Header", [] { return new HeaderCell; });
        window.makeKeyAndVisible();
    }

    // Reloading alone defers building cells, so the layout pass is forced here to have cells ready
    // when the call returns.
    void load(QList<QStringList> sections)
    {
        list->sections = std::move(sections);
        table->reloadData();
        table->layoutIfNeeded();
    }
    RowCell* cell(int row, int section = 0) { return static_cast<RowCell*>(table->cellForRow({row, section})); }
    // Row rects are in content coordinates. Subtracting the vertical content offset gives the
    // point within the table widget that a click needs.
    QPoint centre(int row, int section = 0)
    {
        return table->rectForRow({row, section}).translated(0, -table->contentOffset()).center().toPoint();
    }

    TestScreen screen;
    ui::Window window;
    ListScreen* list = nullptr;
    ui::TableView* table = nullptr;
    int madeCells = 0;
};

TEST_F(TableViewTest, RowsAndHeadersFollowTheDataSource)
{
    list->withHeaders = true;
    load({{"a", "b", "c"}, {"d", "e"}});
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRows(1), 2);
    // Headers are 30 high and rows 44. Section 1's header starts at 30 + 3 * 44 = 162. Its row 1
    // starts after two headers and four rows: 60 + 4 * 44 = 236.
    EXPECT_EQ(table->rectForHeader(0), QRectF(0, 0, 320, 30));
    EXPECT_EQ(table->rectForRow({0, 0}), QRectF(0, 30, 320, 44));
    EXPECT_EQ(table->rectForHeader(1), QRectF(0, 30 + 3 * 44, 320, 30));
    EXPECT_EQ(table->rectForRow({1, 1}), QRectF(0, 60 + 4 * 44, 320, 44));
    ASSERT_NE(cell(2), nullptr);
    EXPECT_EQ(cell(2)->titleLabel->text(), "c");
    EXPECT_EQ(cell(2)->reuseIdentifier(), "Row");
    // cell and IndexPath both take the row first and the section second.
    EXPECT_EQ(table->indexPathForCell(cell(1, 1)), ui::IndexPath(1, 1));
    // The header stays where the table put it, with its title laid out, once the event loop has run.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ui::View* secondHeader = table->headerView(1);
    EXPECT_EQ(secondHeader->frame(), table->rectForHeader(1));
    auto* title = secondHeader->findChild<ui::Label*>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Section 1");
    EXPECT_EQ(title->frame(), QRectF(15, 0, 290, 30));
    // Without an index path, an unknown identifier gives null. Passing an index path still yields
    // a cell.
    EXPECT_EQ(table->dequeueReusableCell("Unknown"), nullptr);
    EXPECT_NE(table->dequeueReusableCell("Unknown", {0, 0}), nullptr);

    // Reloading again gives fresh headers, and the old ones go.
    QPointer<ui::View> oldHeader = table->headerView(0);
    load({{"a"}});
    EXPECT_EQ(table->numberOfSections(), 1);
    // The old header is deleted later, not during the reload, so the guarded pointer is polled
    // until it clears.
    EXPECT_TRUE(QTest::qWaitFor([&] { return oldHeader.isNull(); }, 1000));
    EXPECT_NE(table->headerView(0), nullptr);
}

TEST_F(TableViewTest, AutomaticRowsTakeTheirContentsHeightAndRowsOffScreenTheEstimate)
{
    // Rows on screen are measured from their cells, and rows off screen use the 100 estimate.
    table->setRowHeight(ui::TableView::automaticDimension);
    table->setEstimatedRowHeight(100);
    QStringList rows{"short", QString("long ").repeated(60)};
    for (int i = 0; i < 40; ++i)
        rows.append("filler");
    load({rows});

    const double shortHeight = table->rectForRow({0, 0}).height();
    const double longHeight = table->rectForRow({1, 0}).height();
    EXPECT_LT(shortHeight, 60);
    EXPECT_GT(longHeight, 2 * shortHeight);
    // Row 41 is far below the screen, so it has no cell and keeps the estimated 100.
    EXPECT_DOUBLE_EQ(table->rectForRow({41, 0}).height(), 100);
    EXPECT_EQ(table->cellForRow({41, 0}), nullptr);
    // Rows stack with no gap, so row 1 starts where row 0 ends.
    EXPECT_DOUBLE_EQ(table->rectForRow({1, 0}).top(), shortHeight);
}

TEST_F(TableViewTest, HundredsOfRowsReloadAtOnceAndScrollingReusesCells)
{
    QStringList rows;
    for (int i = 0; i < 800; ++i)
        rows.append(QString("row %1").arg(i));
    load({rows});
    load({rows});
    // Two full loads of 800 rows make cells only for what fits: 480 / 44 = 10 rows plus 2, at most
    // twice over, or 24 cells.
    EXPECT_LE(madeCells, 2 * (480 / 44 + 2));
    const int madeAtFirst = madeCells;

    // Scrolling far down reuses the cells already made, so madeCells stays the same. The content
    // height is 800 * 44 = 35200.
    table->scrollToRow({500, 0});
    ASSERT_NE(cell(500), nullptr);
    EXPECT_EQ(cell(500)->titleLabel->text(), "row 500");
    EXPECT_EQ(cell(0), nullptr);
    EXPECT_EQ(madeCells, madeAtFirst);
    EXPECT_DOUBLE_EQ(table->contentHeight(), 800 * 44);
}

TEST_F(TableViewTest, AReloadAskedForWhileTheRowsAreLaidOutComesAfterTheLayout)
{
    list->reloadWhileAsked = true;
    // The reload asked for from cellForRow is deferred. The next layout then shows all three rows.
    load({{"a", "b", "c"}});
    EXPECT_FALSE(list->reloadWhileAsked);
    table->layoutIfNeeded();
    ASSERT_NE(cell(2), nullptr);
    EXPECT_EQ(cell(2)->titleLabel->text(), "c");
    EXPECT_EQ(table->visibleCells().size(), 3);
}

TEST_F(TableViewTest, ATapSelectsTheRowTellsTheDelegateThenRunsTheRowsSegue)
{
    load({{"a", "b"}});
    QTest::mouseClick(table, Qt::LeftButton, {}, centre(1));
    // Events print the index path as [section, row]. The tap selects first, and the row's segue
    // runs after.
    EXPECT_EQ(list->events, (QStringList{"select [0, 1]", "segue b"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), ui::IndexPath(1, 0));
    EXPECT_TRUE(cell(1)->isSelected());

    list->events.clear();
    QTest::mouseClick(table, Qt::LeftButton, {}, centre(0));
    // Selecting another row deselects the old one first.
    EXPECT_EQ(list->events, (QStringList{"deselect [0, 1]", "select [0, 0]", "segue a"}));
    EXPECT_FALSE(cell(1)->isSelected());

    // Coming back to the screen clears the selection.
    list->beginAppearanceTransition(false, false);
    list->endAppearanceTransition();
    list->beginAppearanceTransition(true, false);
    list->endAppearanceTransition();
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
}

TEST_F(TableViewTest, CellsAreAskedForOnceAtTheNextLayoutPassAfterAnyNumberOfReloads)
{
    list->askedCells = 0;
    list->sections = {{"a", "b"}};
    // Two reloads before any layout ask for no cells, though the new row count is already known.
    table->reloadData();
    table->reloadData();
    EXPECT_EQ(table->numberOfRows(0), 2);
    EXPECT_EQ(cell(0), nullptr);
    EXPECT_EQ(list->askedCells, 0);
    table->layoutIfNeeded();
    // One layout pass asks for each of the 2 rows once.
    EXPECT_EQ(list->askedCells, 2);
    ASSERT_NE(cell(1), nullptr);
    EXPECT_EQ(cell(1)->titleLabel->text(), "b");

    // Without a layout call, the next turn of the event loop builds them.
    list->sections = {{"c"}};
    table->reloadData();
    // The one further cell makes the count 3.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell(0) && cell(0)->titleLabel->text() == "c"; }, 1000));
    EXPECT_EQ(list->askedCells, 3);
}

TEST_F(TableViewTest, RowsThatChangeInNumberSlideToTheirPlacesWhileInputWaits)
{
    load({{"a", "b", "c"}, {"d"}});
    ui::Animations::setEnabled(true);
    const double oldTop = cell(0, 1)->frame().top();
    list->sections[0].removeAt(1);
    table->reloadData();
    QCoreApplication::processEvents();
    // Right after the reload the rows begin to slide, and input is held while they move.
    EXPECT_TRUE(ui::InputBlocker::isHolding());
    // Section 1's first row is part way up: below its new place and no lower than where it
    // started.
    EXPECT_GT(cell(0, 1)->frame().top(), table->rectForRow({0, 1}).top());
    EXPECT_LE(cell(0, 1)->frame().top(), oldTop);
    QTest::mouseClick(table, Qt::LeftButton, {}, centre(0));
    // The click comes while input is held, so no row is selected and no segue runs.
    EXPECT_TRUE(list->events.isEmpty());

    ASSERT_TRUE(letTransitionsRun());
    EXPECT_FALSE(ui::InputBlocker::isHolding());
    EXPECT_EQ(cell(0, 1)->frame(), table->rectForRow({0, 1}));
    QTest::mouseClick(table, Qt::LeftButton, {}, centre(1));
    EXPECT_EQ(list->events, (QStringList{"select [0, 1]", "segue c"}));
}

TEST_F(TableViewTest, TabReachesTheRowsThatShowASelectionAndSpaceOrReturnTapsThem)
{
    load({{"a", "b", "c"}});
    // With no selection style, row b is left out of the Tab order.
    cell(1)->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    cell(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cell(0), Qt::Key_Space);
    QTest::keyClick(cell(0), Qt::Key_Tab);
    EXPECT_TRUE(cell(2)->hasFocus());
    QTest::keyClick(cell(2), Qt::Key_Return);
    // Space taps a, which selects it and runs its segue. Tab passes over b to c. Return taps c,
    // which deselects a first.
    EXPECT_EQ(list->events, (QStringList{"select [0, 0]", "segue a", "deselect [0, 0]", "select [0, 2]", "segue c"}));
}

TEST_F(TableViewTest, UpAndDownGoFromRowToRowAcrossSectionsAndBringTheRowIntoView)
{
    QStringList many;
    for (int i = 0; i < 20; ++i)
        many << QString("r%1").arg(i);
    // "-note" gets no selection style in cellForRow, so the arrow keys pass over it.
    load({{"a", "-note", "c"}, many});
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    cell(0)->setFocus(Qt::TabFocusReason);
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    press(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), cell(2)) << "the note is passed over";
    press(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), cell(0, 1)) << "on into the next section";
    press(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), cell(2));
    // 25 presses are more than the rows left. The extra presses leave the focus on the last row,
    // r19 of section 1.
    for (int i = 0; i < 25; ++i)
        press(Qt::Key_Down);
    ASSERT_NE(cell(19, 1), nullptr) << "the last row scrolled into view";
    EXPECT_EQ(QApplication::focusWidget(), cell(19, 1));
    // The focused row has been scrolled so its bottom is no lower than the visible area's bottom.
    EXPECT_LE(table->rectForRow({19, 1}).bottom(), table->contentOffset() + table->frame().height());
    EXPECT_TRUE(list->events.isEmpty()) << "moving taps nothing";
}

TEST_F(TableViewTest, AReloadKeepsTheFocusOnTheSameRowWhereverItMoves)
{
    // Focus starts on "c", at row 2 of one section. If "c" survives the reload anywhere, focus
    // follows it. If it is gone, focus goes to the row now at index 2, "d". If index 2 is past the
    // end, focus goes to the nearest row, "b".
    const struct {
        const char* name;
        QList<QStringList> after;
        QString focusedAfter;
    } cases[] = {
        {"a row sorts in above", {{"a", "new", "b", "c", "d"}}, "c"},
        {"the row leaves: the one now at its place", {{"a", "b", "d"}}, "d"},
        {"the last row leaves: the one nearest", {{"a", "b"}}, "b"},
        {"the row moves to another section", {{"a", "b"}, {"c", "d"}}, "c"},
    };
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const auto& c : cases) {
        load({{"a", "b", "c", "d"}});
        cell(2)->setFocus(Qt::TabFocusReason);
        load(c.after);
        auto* focused = qobject_cast<RowCell*>(QApplication::focusWidget());
        ASSERT_NE(focused, nullptr) << c.name;
        EXPECT_EQ(focused->titleLabel->text(), c.focusedAfter) << c.name;
    }
}

// Names the case, picks the section whose first row is swiped, and says whether Delete should
// appear.
struct SwipeCase {
    const char* name;
    int section;
    bool revealsDelete;
};

class TableViewSwipeTest : public TableViewTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(TableViewSwipeTest, ASwipeToTheLeftRevealsDeleteOnlyOnEditableRows)
{
    load({{"a", "b"}, {"c"}});
    // The drag starts 100 to the right of the row's centre and moves left 125 in five steps of 25.
    // The release ends it without a tap.
    const QPoint start = centre(0, GetParam().section) + QPoint(100, 0);
    QTest::mousePress(table, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(table, start - QPoint(step * 25, 0));
    QTest::mouseRelease(table, Qt::LeftButton, {}, start - QPoint(125, 0));

    ui::Button* remove = table->deleteButton();
    EXPECT_EQ(remove->isVisible(), GetParam().revealsDelete);
    EXPECT_TRUE(list->events.isEmpty());
    if (!GetParam().revealsDelete)
        return;
    // The swiped row is row 0 of section 0.
    EXPECT_EQ(table->swipedRow(), ui::IndexPath(0, 0));
    EXPECT_EQ(remove->currentTitle(), "Delete");
    // Tapping Delete commits the delete: "a" leaves the data, the table reloads, and the button
    // hides again.
    QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
    table->layoutIfNeeded();
    EXPECT_EQ(list->sections[0], QStringList{"b"});
    EXPECT_EQ(cell(0)->titleLabel->text(), "b");
    EXPECT_FALSE(remove->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Rows, TableViewSwipeTest,
                         ::testing::Values(SwipeCase{"Editable", 0, true}, SwipeCase{"NotEditable", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StaticTableViewTest, AStaticTableShowsItsLaidOutCells)
{
    TestScreen screen;
    ui::Window window;
    // A grouped table with fixed cells instead of a data source.
    auto* screenWithStaticTable = new ui::TableViewController(ui::TableView::Style::Grouped);
    window.setRootViewController(screenWithStaticTable);
    ui::TableView* table = screenWithStaticTable->tableView();
    auto* first = new ui::TableViewCell;
    first->textLabel()->setText("Title");
    auto* second = new ui::TableViewCell;
    second->setFrame(QRectF(0, 0, 320, 60));
    // One section holding the two cells, with its second member left null.
    table->setStaticSections({{{first, second}, nullptr}});
    window.makeKeyAndVisible();
    table->reloadData();
    table->layoutIfNeeded();

    EXPECT_EQ(table->numberOfRows(0), 2);
    EXPECT_EQ(table->cellForRow({0, 0}), first);
    // The second cell's own 60-high frame sets its row height.
    EXPECT_DOUBLE_EQ(table->rectForRow({1, 0}).height(), 60);
    table->reloadData();
    table->layoutIfNeeded();
    // A reload keeps the same cell objects for a static table.
    EXPECT_EQ(table->cellForRow({1, 0}), second);
}

}  // namespace

#include "TableViewTest.moc"
