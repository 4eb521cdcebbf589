#include "Storyboard/MainStoryboard.h"

#include "Storyboard/PlaceholderScenes.h"
#include "Storyboard/RootNavigationScene.h"
#include "Storyboard/TabBarScene.h"

ui::Storyboard& MainStoryboard::shared()
{
    // Screens keep a pointer to the storyboard that made them, so it is never released.
    static ui::Storyboard* storyboard = [] {
        auto* board = new ui::Storyboard;
        // One line per scene file.
        RootNavigationScene::addTo(*board);
        TabBarScene::addTo(*board);
        PlaceholderScenes::addTo(*board);
        return board;
    }();
    return *storyboard;
}
