/*
 * Registers two kinds of row prototype on a table: a grey section title, and a pill-shaped button
 * row that fires a segue of its screen. Each registration captures the table's width at that
 * moment and stores a factory that builds a fresh cell on each call. Rows made later therefore
 * keep that width even if the table is resized.
 */
#include "Storyboard/SummaryRowPrototypes.h"

#include "Helpers/TovraColor.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"

namespace {

constexpr double inset = 20;
constexpr double buttonHeight = 44;

}  // namespace

ui::Font SummaryRowPrototypes::font(const QString& name, double size, ui::Font::Weight fallbackWeight)
{
    // value_or takes its argument already built, so the system font is made even when the named
    // face exists.
    return ui::Font::named(name, size).value_or(ui::Font::systemFont(size, fallbackWeight));
}

void SummaryRowPrototypes::registerTitleRow(ui::TableView& table, const QString& reuseIdentifier, const QString& text)
{
    const double width = table.frame().width();
    table.registerPrototype(reuseIdentifier, [reuseIdentifier, text, width] {
        auto* cell = new ui::TableViewCell(reuseIdentifier);
        cell->setFrame(QRectF(0, 0, width, titleRowHeight));
        // In the 44 point row the label sits 14 from the top and is 24 high, leaving 6 below; it
        // spans the width less 20 on each side.
        auto* label = new ui::Label(QRectF(inset, 14, width - 2 * inset, 24), cell->contentView());
        label->setObjectName(QStringLiteral("titleLabel"));
        label->setText(text);
        label->setFont(font(QStringLiteral("Lato-Semibold"), 14, ui::Font::Weight::Semibold));
        label->setTextColor(TovraColor::grey());
        return cell;
    });
}

void SummaryRowPrototypes::registerButtonRow(ui::TableView& table, const QString& reuseIdentifier,
                                             const QString& title, const ui::Color& color, ui::ViewController& screen,
                                             const QString& segueIdentifier)
{
    const double width = table.frame().width();
    table.registerPrototype(reuseIdentifier, [reuseIdentifier, title, color, &screen, segueIdentifier, width] {
        auto* cell = new ui::TableViewCell(reuseIdentifier);
        cell->setFrame(QRectF(0, 0, width, buttonRowHeight));
        // The button is inset 40 on each side and sits 20 from the top; 20 + 44 leaves 20 below it
        // in the 84 point row.
        auto* button = new ui::Button(ui::Button::Type::Custom,
                                      QRectF(2 * inset, 20, width - 4 * inset, buttonHeight),
                                      cell->contentView());
        button->setObjectName(reuseIdentifier);
        button->setTitle(title);
        button->setTitleColor(ui::Color::white());
        button->setTitleColor(ui::Color::white().withAlpha(0.6), ui::Button::State::Highlighted);
        button->setTitleFont(font(QStringLiteral("Lato-Semibold"), 17, ui::Font::Weight::Semibold));
        button->setBackgroundColor(color);
        // Half the 44 point height, 22, rounds both ends fully.
        button->setCornerRadius(buttonHeight / 2);
        screen.connectSegue(button, &ui::Button::tapped, segueIdentifier);
        return cell;
    });
}
