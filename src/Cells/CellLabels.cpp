/*
 * Two helpers for the cell prototypes. add creates a label in a cell's content view, styled and
 * named after its outlet, and show sets the text and colour on a label that may be null.
 */
#include "Cells/CellLabels.h"

ui::Label* CellLabels::add(ui::TableViewCell& cell, const QString& outletName, const ui::Font& font,
                           const ui::Color& color, const QString& text)
{
    auto* label = new ui::Label(cell.contentView());
    label->setObjectName(outletName);
    label->setFont(font);
    label->setTextColor(color);
    label->setText(text);
    return label;
}

void CellLabels::show(ui::Label* label, const QString& text, const ui::Color& color)
{
    if (!label)
        return;
    label->setText(text);
    label->setTextColor(color);
}
