#pragma once

#include "Platform/UI/Label.h"
#include "Platform/UI/View.h"

#include <QPointer>
#include <QString>

namespace ui {

// A row of a table: a content view that the row's own views go into, over the cell's background. A selected or
// highlighted cell shows the selection colour unless its selection style is none.
class TableView;

class TableViewCell : public View {
    Q_OBJECT
public:
    enum class SelectionStyle { None, Blue, Gray, Default };
    enum class EditingStyle { None, Delete, Insert };

    explicit TableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    ~TableViewCell() override;

    // The identifier the table reuses the cell under; set by the table for cells made from a prototype.
    QString reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(const QString& identifier) { m_reuseIdentifier = identifier; }

    // A content view handed to a table as a section header stops being the cell's; the cell then has none.
    View* contentView() const { return m_contentView && m_contentView->parentWidget() == this ? m_contentView.data() : nullptr; }
    // A label in the content view, made on first use, for plain cells.
    Label* textLabel();

    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // Whether the cell draws the separator line along its bottom edge (set by its table).
    void setShowsSeparator(bool shows);

    // How far the content is moved left to reveal the delete button (set by its table while swiping).
    double swipeOffset() const { return m_swipeOffset; }
    void setSwipeOffset(double offset);

    // Called before the table hands the cell out again.
    virtual void prepareForReuse() {}

    // The height the cell's content needs at that width: its content view's layout when it has one, otherwise
    // the lowest of its content's views with the same margin below as above the highest; the cell's own height
    // when the content is empty.
    QSizeF sizeThatFits(const QSizeF& size) const override;
    void layoutSubviews() override;

protected:
    void draw(QPainter& painter) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;


private:
    TableView* enclosingTable() const;
    QString m_reuseIdentifier;
    QPointer<View> m_contentView;
    QPointer<Label> m_textLabel;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_showsSeparator = false;
    double m_swipeOffset = 0;
};

}  // namespace ui
