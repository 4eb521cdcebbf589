#pragma once

#include "Platform/UI/Font.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/ViewController.h"

#include <QString>

// The plain rows that the meeting summary and the response screen lay out in the storyboard: a section title
// and a row holding one button that fires a segue of its screen.
class SummaryRowPrototypes {
public:
    SummaryRowPrototypes() = delete;

    static void registerTitleRow(ui::TableView& table, const QString& reuseIdentifier, const QString& text);
    // The button is named after the row's reuse identifier; the screen outlives its table's cells.
    static void registerButtonRow(ui::TableView& table, const QString& reuseIdentifier, const QString& title,
                                  const ui::Color& color, ui::ViewController& screen, const QString& segueIdentifier);

    // The named face, or the system font at the weight where that face is not installed.
    static ui::Font font(const QString& name, double size, ui::Font::Weight fallbackWeight);

    static constexpr double titleRowHeight = 44;
    static constexpr double buttonRowHeight = 84;
};
