/*
 * Resets the meeting store's statics and sets CurrentUser on construction, and does so again on
 * destruction, while the TemporaryBackend member supplies the backend. The static helpers save and
 * fetch "Meeting" objects and block on waitForBackgroundWork, so tests read results synchronously.
 */
#include "Support/FreshMeetingStore.h"

#include "Database/MeetingDatabase.h"
#include "Database/MeetingOutbox.h"
#include "Model/CurrentUser.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/Query.h"

#include <gtest/gtest.h>

FreshMeetingStore::FreshMeetingStore(const QString& username)
{
    resetStatics();
    CurrentUser::setUsername(username);
}

FreshMeetingStore::FreshMeetingStore(const QString& username, const QUrl& server)
    : m_backend(server)
{
    resetStatics();
    CurrentUser::setUsername(username);
}

FreshMeetingStore::~FreshMeetingStore()
{
    // Waits first, so saves or queries still running finish before the statics are cleared under
    // them.
    TemporaryBackend::waitForBackgroundWork();
    resetStatics();
    CurrentUser::setUsername(QString());
}

TemporaryBackend& FreshMeetingStore::backend()
{
    return m_backend;
}

QString FreshMeetingStore::storeObject(const std::vector<std::pair<QString, backend::Value>>& values)
{
    backend::Object object("Meeting");
    for (const auto& [key, value] : values)
        object.setValue(key, value);
    object.saveInBackground();
    EXPECT_TRUE(TemporaryBackend::waitForBackgroundWork());
    // Empty when the save produced no identifier; a failed wait is recorded as a test failure but
    // the method goes on.
    return object.objectId().value_or(QString());
}

std::optional<backend::Object> FreshMeetingStore::storedObject(const QString& id)
{
    // The first wait lets earlier saves land before the query. The second is needed because the
    // callback writes into the local result by reference.
    EXPECT_TRUE(TemporaryBackend::waitForBackgroundWork());
    std::optional<backend::Object> result;
    backend::Query("Meeting").getObjectInBackground(
        id, [&result](const std::optional<backend::Object>& object, const std::optional<backend::Error>&) {
            result = object;
        });
    EXPECT_TRUE(TemporaryBackend::waitForBackgroundWork());
    return result;
}

void FreshMeetingStore::resetStatics()
{
    MeetingOutbox::reset();
    MeetingDatabase::attendingMeetings() = {};
    MeetingDatabase::hostingMeetings() = {};
    MeetingDatabase::setUpcomingTabBarItem(nullptr);
    MeetingDatabase::setHasUnansweredMeetings(false);
}
