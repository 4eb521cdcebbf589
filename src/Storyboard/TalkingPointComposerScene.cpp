/*
 * Registers the talking-point editor and the navigation controller that wraps it. The editor's
 * layOut builds its views by hand in the root view and hands each to the controller: a text view,
 * a character count label below it, and the form's cancel and save buttons. Both buttons end in
 * unwind segues, the save one declared with newTalkingPointComposed and the cancel one with
 * cancelComposeTalkingPoint.
 */
#include "Storyboard/TalkingPointComposerScene.h"

#include "Helpers/TovraColor.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextView.h"
#include "Storyboard/ComposerRowPrototypes.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "ViewControllers/Composer/TalkingPointComposerViewController.h"

namespace {

// The horizontal inset is shared with the composer's other rows.
constexpr double inset = ComposerRowPrototypes::inset;
constexpr double textTop = 20;
constexpr double textHeight = 160;
constexpr double counterHeight = 24;

void layOut(TalkingPointComposerViewController& editor)
{
    ui::View* root = editor.view();
    const double width = root->frame().width();
    auto* textView = new ui::TextView(QRectF(inset, textTop, width - 2 * inset, textHeight));
    textView->setObjectName(QStringLiteral("textView"));
    textView->setFont(ui::Font::systemFont(20, ui::Font::Weight::Light));
    root->addSubview(textView);
    editor.setTextView(textView);

    // The counter sits 8 below the text view, so its top is 20 + 160 + 8 = 188, and it is 24 high.
    auto* counter = new ui::Label(QRectF(inset, textTop + textHeight + 8, width - 2 * inset, counterHeight));
    counter->setObjectName(QStringLiteral("characterCountLabel"));
    // It starts out as the limit followed by the counter suffix, before any typing.
    counter->setText(QString::number(TalkingPointComposerViewController::limit)
                     + TalkingPointComposerViewController::counterSuffix());
    counter->setFont(ui::Font::systemFont(14, ui::Font::Weight::Regular));
    counter->setTextColor(TovraColor::grey());
    counter->setTextAlignment(ui::TextAlignment::Right);
    root->addSubview(counter);
    editor.setCharacterCountLabel(counter);

    ComposerRowPrototypes::addFormButtons(editor, segue::cancelComposeTalkingPoint, QStringLiteral("save"),
                                          segue::unwindFromNewlyCreatedTalkingPoint);
}

}  // namespace

void TalkingPointComposerScene::addTo(ui::Storyboard& storyboard)
{
    // The wrapper is given the editor's scene name, which is registered just below.
    storyboard.addScene(scene::talkingPointComposerNavigationController,
                        ComposerRowPrototypes::formNavigationScene(scene::talkingPointComposerViewController));

    ui::Storyboard::Scene editor;
    editor.make = [] { return new TalkingPointComposerViewController; };
    editor.layOut = [](ui::ViewController& controller) {
        layOut(static_cast<TalkingPointComposerViewController&>(controller));
    };
    editor.segues = {{segue::unwindFromNewlyCreatedTalkingPoint, ui::StoryboardSegue::Kind::Unwind, {},
                      unwindAction::newTalkingPointComposed},
                     {segue::cancelComposeTalkingPoint, ui::StoryboardSegue::Kind::Unwind, {},
                      unwindAction::cancelComposeTalkingPoint}};
    storyboard.addScene(scene::talkingPointComposerViewController, std::move(editor));
}
