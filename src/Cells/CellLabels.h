#pragma once

#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableViewCell.h"

#include <QString>

// What the cell prototypes do with their labels: add one to a cell's content, and show a text in a colour.
class CellLabels {
public:
    CellLabels() = delete;

    // A label in the cell's content view, named after its outlet, showing its storyboard text.
    static ui::Label* add(ui::TableViewCell& cell, const QString& outletName, const ui::Font& font,
                          const ui::Color& color, const QString& text);
    // Plain text in one colour; nothing when the outlet is not connected.
    static void show(ui::Label* label, const QString& text, const ui::Color& color);
};
