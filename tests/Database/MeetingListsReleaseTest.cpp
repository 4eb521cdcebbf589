#include "Database/MeetingListsRelease.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <algorithm>

namespace {

using Lists = MeetingDatabase::MeetingLists;

// Lists of the given sizes, and a watch on each of their meetings.
Lists listsOf(std::initializer_list<int> sizes, QList<std::weak_ptr<Meeting>>& watched)
{
    Lists lists;
    for (int size : sizes) {
        MeetingDatabase::MeetingList list;
        for (int i = 0; i < size; ++i) {
            list.append(std::make_shared<Meeting>());
            watched.append(list.last());
        }
        lists.append(list);
    }
    return lists;
}

qsizetype alive(const QList<std::weak_ptr<Meeting>>& watched)
{
    return std::count_if(watched.cbegin(), watched.cend(), [](const std::weak_ptr<Meeting>& w) { return !w.expired(); });
}

bool released()
{
    return QTest::qWaitFor([] { return !MeetingListsRelease::pending(); }, 5000);
}

}  // namespace

TEST(MeetingListsReleaseTest, ABusyUsersListsAreFreedOverSeveralTurnsOfTheEventLoopAfterTheNextFrame)
{
    QList<std::weak_ptr<Meeting>> watched;
    MeetingListsRelease::letGo(listsOf({4000, 0, 3000}, watched));
    EXPECT_EQ(alive(watched), 7000);
    EXPECT_TRUE(MeetingListsRelease::pending());
    // The turn that paints the frame frees nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(alive(watched), 7000);

    // Turn by turn, until the first slice: the rest waits for later turns.
    QDeadlineTimer deadline(5000);
    while (alive(watched) == 7000 && !deadline.hasExpired())
        QCoreApplication::processEvents();
    EXPECT_LT(alive(watched), 7000);
    EXPECT_GT(alive(watched), 0);

    ASSERT_TRUE(released());
    EXPECT_EQ(alive(watched), 0);
}

TEST(MeetingListsReleaseTest, MeetingsAScreenStillSharesStayAndTheOthersGo)
{
    QList<std::weak_ptr<Meeting>> watched;
    Lists lists = listsOf({500, 600}, watched);
    const MeetingDatabase::MeetingList shown = lists[1];
    // A meeting of the list let go that a screen holds on its own.
    const std::shared_ptr<Meeting> opened = lists[0][10];
    MeetingListsRelease::letGo(std::move(lists));

    ASSERT_TRUE(released());
    EXPECT_EQ(alive(watched), 601);
    EXPECT_FALSE(watched[10].expired());
    EXPECT_EQ(shown.size(), 600);
}

TEST(MeetingListsReleaseTest, ListsLetGoWhileOthersWaitAreFreedToo)
{
    QList<std::weak_ptr<Meeting>> watched;
    MeetingListsRelease::letGo(listsOf({2000}, watched));
    QCoreApplication::processEvents();
    MeetingListsRelease::letGo(listsOf({300, 2000}, watched));

    ASSERT_TRUE(released());
    EXPECT_EQ(alive(watched), 0);
}
