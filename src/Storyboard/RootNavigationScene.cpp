/*
 * Registers the root navigation controller and marks it as the storyboard's initial scene. When
 * the root is made, its setUp asks the board for the log-in scene and installs it as the only
 * screen on the stack.
 */
#include "Storyboard/RootNavigationScene.h"

#include "Storyboard/StoryboardIdentifiers.h"
#include "ViewControllers/TovraNavigationController.h"

void RootNavigationScene::addTo(ui::Storyboard& storyboard)
{
    ui::Storyboard::Scene root;
    root.make = [] { return new TovraNavigationController; };
    root.setUp = [](ui::ViewController& controller, ui::Storyboard& board) {
        static_cast<TovraNavigationController&>(controller).setViewControllers(
            {board.instantiateViewController(scene::loginViewController)});
    };
    storyboard.addScene(scene::rootNavigationController, std::move(root));
    storyboard.setInitialScene(scene::rootNavigationController);
}
