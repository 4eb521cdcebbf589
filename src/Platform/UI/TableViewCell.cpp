/*
 * Draws and sizes a table row and passes its keys on to the enclosing table. The constructor
 * builds a content view; layoutSubviews slides it left by the swipe offset and fits the lazily
 * made text label inside it with side insets. sizeThatFits measures the content for rows of
 * automatic height. draw paints the selection or focus tint and the separator. Up, Down, Space and
 * Return find the nearest TableView ancestor and ask it to move the focus or tap the row.
 */
#include "Platform/UI/TableViewCell.h"

#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"

#include <QKeyEvent>
#include <QLayout>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace ui {

namespace {

constexpr double textInset = 15;
constexpr double defaultRowHeight = 44;
const Color selectionColor = Color::fromWhite(0.85);
const Color separatorColor = Color::fromWhite(0.78);
const Color focusColor = Color::fromWhite(0.93);

Qt::FocusPolicy focusPolicyFor(TableViewCell::SelectionStyle style)
{
    // A row that shows a selection is one a tap does something with; Tab reaches it.
    return style == TableViewCell::SelectionStyle::None ? Qt::NoFocus : Qt::TabFocus;
}

}  // namespace

TableViewCell::TableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : View(QRectF(0, 0, 320, defaultRowHeight), parent)
    , m_reuseIdentifier(reuseIdentifier)
{
    setBackgroundColor(Color::white());
    m_contentView = new View(bounds(), this);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    // The focus policy follows the selection style from the start, so Tab skips a cell of style
    // None; setSelectionStyle keeps the two in step.
    setFocusPolicy(focusPolicyFor(m_selectionStyle));
}

TableViewCell::~TableViewCell() = default;

Label* TableViewCell::textLabel()
{
    if (!m_textLabel) {
        // The label goes into the content view while the cell still owns one. Once the content
        // view has been handed away, the label is parented to the cell itself, and layoutSubviews
        // then no longer positions it.
        m_textLabel = new Label(m_contentView ? m_contentView.data() : static_cast<QWidget*>(this));
        m_textLabel->setObjectName(QStringLiteral("textLabel"));
        m_textLabel->setFont(Font::systemFont(17));
        // Lays the new label out at once, so it fills the row before the next layout pass.
        layoutSubviews();
    }
    return m_textLabel;
}

void TableViewCell::setSelectionStyle(SelectionStyle style)
{
    m_selectionStyle = style;
    setFocusPolicy(focusPolicyFor(style));
    update();
}

// The animated flag is ignored; the change shows at the next repaint.
void TableViewCell::setSelected(bool selected, bool)
{
    m_selected = selected;
    update();
}

void TableViewCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

void TableViewCell::setShowsSeparator(bool shows)
{
    m_showsSeparator = shows;
    update();
}

void TableViewCell::setSwipeOffset(double offset)
{
    m_swipeOffset = offset;
    // A relayout rather than a repaint, because the offset moves the content view's frame.
    layoutSubviews();
}

QSizeF TableViewCell::sizeThatFits(const QSizeF& size) const
{
    // A width of zero or less means the cell's current width.
    const double width = size.width() > 0 ? size.width() : frame().width();
    View* content = contentView();
    if (!content)
        return QSizeF(width, frame().height());
    if (QLayout* layout = content->layout()) {
        // A layout with height-for-width, such as one with wrapping labels, gives its height at
        // the table's width; any other layout gives its preferred height.
        const int height = layout->hasHeightForWidth() ? layout->heightForWidth(int(width))
                                                       : layout->sizeHint().height();
        return QSizeF(width, height);
    }
    // Without a layout, the height is the bottom of the lowest view plus the top margin of the
    // highest. For example, views spanning 10 to 50 give 50 + 10 = 60.
    double top = std::numeric_limits<double>::max();
    double bottom = 0;
    for (View* view : content->subviews()) {
        // Hidden views and views with an empty frame count for nothing.
        if (view->isHidden() || view->frame().isEmpty())
            continue;
        top = std::min(top, view->frame().top());
        bottom = std::max(bottom, view->frame().bottom());
    }
    // With no counted view reaching below 0, the cell keeps its own height, or 44 when that is
    // zero.
    if (bottom <= 0)
        return QSizeF(width, frame().height() > 0 ? frame().height() : defaultRowHeight);
    return QSizeF(width, bottom + std::max(0.0, top));
}

void TableViewCell::layoutSubviews()
{
    const QRectF area = bounds();
    if (View* content = contentView())
        content->setFrame(area.translated(-m_swipeOffset, 0));
    if (m_textLabel && m_textLabel->parentWidget() == contentView())
        m_textLabel->setFrame(QRectF(textInset, 0, std::max(0.0, area.width() - 2 * textInset), area.height()));
}

void TableViewCell::draw(QPainter& painter)
{
    const QRectF area = bounds();
    // The selection colour wins over the focus tint, and a style of None shows only the focus.
    if ((m_selected || m_highlighted) && m_selectionStyle != SelectionStyle::None)
        painter.fillRect(area, selectionColor.toQColor());
    else if (hasFocus())
        painter.fillRect(area, focusColor.toQColor());
    if (m_showsSeparator)
        painter.fillRect(QRectF(textInset, area.height() - 0.5, area.width() - textInset, 0.5),
                         separatorColor.toQColor());
}

void TableViewCell::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // The keypad modifier is masked out, so arrow keys on the numeric keypad still count as plain.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && plain) {
        // Up and Down go from row to row, from the row or from a control of it.
        event->accept();
        if (TableView* table = enclosingTable())
            table->moveFocus(this, key == Qt::Key_Down);
        return;
    }
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) {
        View::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held key's repeats do not tap the row again.
    if (event->isAutoRepeat())
        return;
    // Space or Return taps the row, as a click does.
    if (TableView* table = enclosingTable()) {
        // Only a row the table maps to this cell is tapped; a pooled or loose cell does nothing.
        if (const std::optional<IndexPath> indexPath = table->indexPathForCell(this))
            table->tapRow(*indexPath);
    }
}

TableView* TableViewCell::enclosingTable() const
{
    // The cell may sit below the table at any depth, so each ancestor is checked, nearest first.
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto* table = qobject_cast<TableView*>(widget))
            return table;
    }
    return nullptr;
}

void TableViewCell::focusInEvent(QFocusEvent* event)
{
    View::focusInEvent(event);
    // Repaints so that draw adds or drops the focus tint.
    update();
}

void TableViewCell::focusOutEvent(QFocusEvent* event)
{
    View::focusOutEvent(event);
    update();
}

}  // namespace ui
