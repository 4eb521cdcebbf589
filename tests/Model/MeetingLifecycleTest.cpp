/*
 * Tests how a Meeting's send, save, delete, cancel and respond operations depend on its status and
 * fields, and what they leave in the backend. Each test gets a FreshMeetingStore for the user me
 * and a ConsoleCapture, whose lines show which calls ran. created() makes a meeting whose backend
 * object exists, complete() fills the fields a valid meeting needs, and storedStatus() reads the
 * status stored under the meeting's id.
 */
#include "Database/MeetingDatabase.h"
#include "Model/CurrentUser.h"
#include "Model/Meeting.h"
#include "Platform/Backend/Value.h"
#include "Support/ConsoleCapture.h"
#include "Support/FreshMeetingStore.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString me = "5550001";

class MeetingLifecycleTest : public ::testing::Test {
protected:
    // A record whose backend object exists, as the organizing tab makes it.
    static std::shared_ptr<Meeting> created()
    {
        auto meeting = std::make_shared<Meeting>();
        meeting->create();
        // create works in the background, so the id is checked only after that work has finished.
        EXPECT_TRUE(TemporaryBackend::waitForBackgroundWork());
        EXPECT_TRUE(meeting->id());
        return meeting;
    }

    static void complete(Meeting& meeting)
    {
        meeting.setTitle("Plan");
        meeting.setStartDate(QDateTime::currentDateTime().addDays(1));
        meeting.setDuration(30);
        meeting.setLocation("Room");
        meeting.talkingPoints() = {std::make_shared<TalkingPoint>("Budget")};
    }

    static QString storedStatus(const Meeting& meeting)
    {
        const auto object = FreshMeetingStore::storedObject(*meeting.id());
        // Returns "(gone)" when the store has no object for the id, and "(none)" when the object
        // has no text status.
        return object ? object->value("status").value_or(backend::Value()).toText().value_or("(none)") : "(gone)";
    }

    FreshMeetingStore store{me};
    ConsoleCapture console;
};

}  // namespace

TEST_F(MeetingLifecycleTest, SendRefusesAnInvalidRecordAndSendsAValidOneAgainAndAgain)
{
    auto meeting = created();
    console.clear();
    // A record without a title, date and the rest is refused, prints one line and stays a draft.
    EXPECT_FALSE(meeting->send());
    EXPECT_EQ(console.lines(), QStringList({"invalid send"}));
    EXPECT_EQ(meeting->status(), Meeting::Status::Unsent);

    complete(*meeting);
    // Sending twice checks that a sent meeting can be sent again, updating the stored object each
    // time.
    for (int time = 0; time < 2; ++time) {
        console.clear();
        EXPECT_TRUE(meeting->send());
        EXPECT_EQ(meeting->status(), Meeting::Status::Sent);
        ASSERT_FALSE(console.lines().isEmpty());
        EXPECT_EQ(console.lines()[0], "updating meeting: " + meeting->description());
        EXPECT_EQ(storedStatus(*meeting), "Sent");
    }
    EXPECT_EQ(MeetingDatabase::getHostingMeetings()[1], MeetingDatabase::MeetingList({meeting}));
}

TEST_F(MeetingLifecycleTest, EachOperationAnswersByStatus)
{
    struct Case {
        const char* name;
        std::function<bool(Meeting&)> operation;
        bool forDraft, forSent;
    };
    // Which statuses each operation accepts: saveUnsent and deleteDraft take only drafts, while
    // cancel and respond take both.
    const std::vector<Case> cases = {
        {"saveUnsent", &Meeting::saveUnsent, true, false},
        {"deleteDraft", &Meeting::deleteDraft, true, false},
        {"cancel", &Meeting::cancel, true, true},
        {"respond", &Meeting::respond, true, true},
    };
    for (const Case& c : cases) {
        for (const Meeting::Status status : {Meeting::Status::Unsent, Meeting::Status::Sent}) {
            const bool expected = status == Meeting::Status::Unsent ? c.forDraft : c.forSent;
            SCOPED_TRACE(std::string(c.name) + (status == Meeting::Status::Sent ? " sent" : " draft"));
            auto meeting = created();
            complete(*meeting);
            meeting->setStatus(status);
            console.clear();
            EXPECT_EQ(c.operation(*meeting), expected);
            // A refusal calls nothing: no line, no backend change.
            EXPECT_EQ(console.lines().isEmpty(), !expected);
            // No operation changes the in-memory status, whether it accepts or refuses.
            EXPECT_EQ(meeting->status(), status);
            // Lets this case's background work finish before the next case creates its meeting.
            ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
        }
    }
}

TEST_F(MeetingLifecycleTest, TheOperationsReachTheBackendThroughTheStore)
{
    auto draft = created();
    complete(*draft);
    EXPECT_TRUE(draft->saveUnsent());
    EXPECT_EQ(storedStatus(*draft), "Unsent");
    EXPECT_TRUE(draft->deleteDraft());
    EXPECT_EQ(storedStatus(*draft), "(gone)");

    auto sent = created();
    complete(*sent);
    ASSERT_TRUE(sent->send());
    EXPECT_EQ(storedStatus(*sent), "Sent");
    EXPECT_TRUE(sent->cancel());
    // Like deleteDraft on a draft, cancel on a sent meeting removes the stored object.
    EXPECT_EQ(storedStatus(*sent), "(gone)");
}
