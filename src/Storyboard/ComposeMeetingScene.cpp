/*
 * Registers two scenes. The first is the meeting composer, whose setUp adds a "save" bar button
 * wired to an unwind segue that carries the saveMeeting action. The second is a horizontally
 * scrolling page view controller under its own identifier, with no setUp or segues of its own.
 */
#include "Storyboard/ComposeMeetingScene.h"

#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/PageViewController.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "ViewControllers/Composer/ComposeMeetingViewController.h"

void ComposeMeetingScene::addTo(ui::Storyboard& storyboard)
{
    ui::Storyboard::Scene composer;
    composer.make = [] { return new ComposeMeetingViewController; };
    composer.setUp = [](ui::ViewController& controller, ui::Storyboard&) {
        auto* save = new ui::BarButtonItem(QStringLiteral("save"), &controller);
        save->setObjectName(QStringLiteral("saveMeetingButton"));
        // The name must match the entry in composer.segues below, which is what gives the button's
        // segue its kind and action.
        controller.connectSegue(save, &ui::BarButtonItem::triggered, segue::unwindFromSavedMeeting);
        controller.navigationItem()->setRightBarButtonItem(save);
    };
    // An unwind segue leaves the destination scene empty and names an unwind action in its place.
    composer.segues = {
        {segue::unwindFromSavedMeeting, ui::StoryboardSegue::Kind::Unwind, {}, unwindAction::saveMeeting}};
    storyboard.addScene(scene::composeMeetingViewController, std::move(composer));

    ui::Storyboard::Scene pages;
    pages.make = [] {
        return new ui::PageViewController(ui::PageViewController::TransitionStyle::Scroll,
                                          ui::PageViewController::NavigationOrientation::Horizontal);
    };
    storyboard.addScene(scene::composeMeetingPageViewController, std::move(pages));
}
