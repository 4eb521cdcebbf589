/*
 * Builds the application's single storyboard on the first call to shared() and returns that same
 * board on every later call. Each scene file adds its scenes to the board by identifier, and
 * segues refer to their destination scenes by those identifiers.
 */
#include "Storyboard/MainStoryboard.h"

#include "Storyboard/AddAttendeeByNumberScene.h"
#include "Storyboard/AttendeesScene.h"
#include "Storyboard/ComposeMeetingScene.h"
#include "Storyboard/DashboardScene.h"
#include "Storyboard/DatePickerScene.h"
#include "Storyboard/LoginScene.h"
#include "Storyboard/MeetingComposerInformationScene.h"
#include "Storyboard/MeetingComposerSummaryScene.h"
#include "Storyboard/MeetingSummaryScene.h"
#include "Storyboard/MeetingTabsScene.h"
#include "Storyboard/ResponseScene.h"
#include "Storyboard/RootNavigationScene.h"
#include "Storyboard/TabBarScene.h"
#include "Storyboard/TalkingPointComposerScene.h"
#include "Storyboard/TalkingPointSummaryScene.h"
#include "Storyboard/TalkingPointsScene.h"

ui::Storyboard& MainStoryboard::shared()
{
    // Screens keep a pointer to the storyboard that made them, so it is never released.
    static ui::Storyboard* storyboard = [] {
        // C++ runs this initialiser once, on the first call, even when several threads call at
        // once. The board is made on the heap and never deleted.
        auto* board = new ui::Storyboard;
        // One line per scene file.
        RootNavigationScene::addTo(*board);
        LoginScene::addTo(*board);
        TabBarScene::addTo(*board);
        MeetingTabsScene::addTo(*board);
        MeetingSummaryScene::addTo(*board);
        TalkingPointSummaryScene::addTo(*board);
        ResponseScene::addTo(*board);
        ComposeMeetingScene::addTo(*board);
        MeetingComposerInformationScene::addTo(*board);
        DatePickerScene::addTo(*board);
        TalkingPointsScene::addTo(*board);
        TalkingPointComposerScene::addTo(*board);
        AttendeesScene::addTo(*board);
        AddAttendeeByNumberScene::addTo(*board);
        MeetingComposerSummaryScene::addTo(*board);
        DashboardScene::addTo(*board);
        return board;
    }();
    return *storyboard;
}
