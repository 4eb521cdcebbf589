#pragma once

#include "Platform/UI/Button.h"
#include "Platform/UI/TableViewCell.h"

// The remove button at the right end of the composer's list rows.
class RemoveButton {
public:
    RemoveButton() = delete;

    static constexpr double width = 70;
    static constexpr double height = 30;

    // A button in the cell's content view, named "removeButton", whose tap runs the cell's action.
    template <class Cell>
    static ui::Button* add(Cell& cell, void (Cell::*action)())
    {
        ui::Button* button = make(cell);
        QObject::connect(button, &ui::Button::tapped, &cell, action);
        return button;
    }
    // Places it at the right end of a cell of that width; nothing when it is not connected.
    static void layOut(ui::Button* button, double cellWidth, double top);

private:
    static ui::Button* make(ui::TableViewCell& cell);
};
