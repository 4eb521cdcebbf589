/*
 * Builds the red remove button in a cell's content view, dimmed to half opacity while pressed, and
 * places it against the cell's right side.
 */
#include "Cells/RemoveButton.h"

#include "Helpers/TovraColor.h"

namespace {

constexpr double rightInset = 12;

}  // namespace

ui::Button* RemoveButton::make(ui::TableViewCell& cell)
{
    auto* button = new ui::Button(ui::Button::Type::Custom, cell.contentView());
    button->setObjectName(QStringLiteral("removeButton"));
    button->setTitle(QStringLiteral("remove"));
    button->setTitleColor(TovraColor::red());
    button->setTitleColor(TovraColor::red().withAlpha(0.5), ui::Button::State::Highlighted);
    button->setTitleFont(ui::Font::systemFont(15, ui::Font::Weight::Regular));
    return button;
}

void RemoveButton::layOut(ui::Button* button, double cellWidth, double top)
{
    // The button sits at x = cellWidth - 12 - 70, so a 320-wide cell puts it at 238.
    if (button)
        button->setFrame(QRectF(cellWidth - rightInset - width, top, width, height));
}
