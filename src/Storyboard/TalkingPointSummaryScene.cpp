/*
 * Registers the talking point detail screen, whose layOut builds its two table rows by hand and
 * sets them as static sections with selection turned off. The first row holds a word-wrapped label
 * sized to its text. The second holds a caption over a user strip, with an empty-state label laid
 * on the same frame. Each view is handed to the controller through its setter, so the controller
 * can reach them.
 */
#include "Storyboard/TalkingPointSummaryScene.h"

#include "CustomViews/UserScrollView.h"
#include "Helpers/TovraColor.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "Storyboard/SummaryRowPrototypes.h"
#include "ViewControllers/TalkingPointSummaryTableViewController.h"

namespace {

constexpr double inset = 20;
constexpr double margin = 24;
constexpr double captionHeight = 20;
constexpr double stripHeight = 100;

void layOut(TalkingPointSummaryTableViewController& screen)
{
    ui::TableView& table = *screen.tableView();
    table.setAllowsSelection(false);
    const double width = table.frame().width();

    auto* textRow = new ui::TableViewCell;
    // The height starts at 0 and comes from sizeToFit below; the width is the table's less 20 on
    // each side.
    auto* text = new ui::Label(QRectF(inset, margin, width - 2 * inset, 0), textRow->contentView());
    text->setObjectName(QStringLiteral("talkingPointLabel"));
    text->setFont(SummaryRowPrototypes::font(QStringLiteral("Lato-Regular"), 20, ui::Font::Weight::Regular));
    text->setTextColor(TovraColor::darkSlate());
    // Zero lines lets the label take as many lines as the text needs.
    text->setNumberOfLines(0);
    text->setLineBreakMode(ui::Label::LineBreakMode::WordWrapping);
    text->setText(QStringLiteral("talking point"));
    screen.setTalkingPointLabel(text);
    // The point arrives before the view loads, so its text is known here.
    text->sizeToFit();
    // The row's height follows the text: if the fitted label is 48 high, its bottom is 24 + 48 =
    // 72 and the row is 72 + 24 = 96.
    textRow->setFrame(QRectF(0, 0, width, text->frame().bottom() + margin));

    auto* peopleRow = new ui::TableViewCell;
    // A fixed height of 24 + 20 + 100 + 24 = 168.
    peopleRow->setFrame(QRectF(0, 0, width, margin + captionHeight + stripHeight + margin));
    auto* caption = new ui::Label(QRectF(inset, margin, width - 2 * inset, captionHeight), peopleRow->contentView());
    caption->setObjectName(QStringLiteral("relevantUsersCaption"));
    caption->setText(QStringLiteral("relevant to"));
    caption->setFont(SummaryRowPrototypes::font(QStringLiteral("Lato-Semibold"), 14, ui::Font::Weight::Semibold));
    caption->setTextColor(TovraColor::grey());
    const QRectF stripFrame(0, margin + captionHeight, width, stripHeight);
    auto* strip = new UserScrollView(stripFrame, peopleRow->contentView());
    strip->setObjectName(QStringLiteral("relevantUsersView"));
    // The strip and this label share stripFrame, so they overlap.
    auto* nobody = new ui::Label(stripFrame, peopleRow->contentView());
    nobody->setObjectName(QStringLiteral("relevantUsersLabel"));
    nobody->setText(QStringLiteral("nobody has marked this point as relevant yet"));
    nobody->setFont(SummaryRowPrototypes::font(QStringLiteral("Lato-Light"), 16, ui::Font::Weight::Light));
    nobody->setTextColor(TovraColor::grey());
    nobody->setTextAlignment(ui::TextAlignment::Center);
    screen.setRelevantUsersView(strip);
    screen.setRelevantUsersLabel(nobody);

    // Each of the two sections holds exactly one row.
    table.setStaticSections({{{textRow}, nullptr}, {{peopleRow}, nullptr}});
}

}  // namespace

void TalkingPointSummaryScene::addTo(ui::Storyboard& storyboard)
{
    ui::Storyboard::Scene detail;
    detail.make = [] { return new TalkingPointSummaryTableViewController; };
    detail.layOut = [](ui::ViewController& controller) {
        layOut(static_cast<TalkingPointSummaryTableViewController&>(controller));
    };
    storyboard.addScene(scene::talkingPointSummaryTableViewController, std::move(detail));
}
