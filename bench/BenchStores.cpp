#include "BenchStores.h"

#include "Database/MeetingDatabase.h"
#include "Model/CurrentUser.h"
#include "Model/Meeting.h"
#include "Model/TalkingPoint.h"
#include "Platform/Backend/Client.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/Object.h"
#include "Platform/Backend/Query.h"
#include "Platform/Backend/Store.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <cstdio>
#include <functional>

namespace {

// Raised when the data changes shape, so that stores made before are made again.
const int dataVersion = 1;

QString otherUser(QRandomGenerator& random)
{
    return QString("1555%1").arg(random.bounded(1000), 7, 10, QChar('0'));
}

enum class Role { Attending, Hosting, Draft };

// A meeting of the mix for whom (attending another's meeting, hosting a sent one, or a draft).
std::unique_ptr<Meeting> meeting(QRandomGenerator& random, const QString& whom, Role role, const QDateTime& now)
{
    auto made = std::make_unique<Meeting>();
    Meeting& record = *made;
    record.setStatus(role == Role::Draft ? Meeting::Status::Unsent : Meeting::Status::Sent);
    record.setHost(role == Role::Attending ? otherUser(random) : whom);
    record.setTitle(QString("Planning round %1").arg(random.bounded(100000)));
    record.setStartDate(now.addSecs(3600 + random.bounded(2 * 365 * 24 * 3600)));
    record.setDuration(15 * (1 + random.bounded(8)));
    record.setLocation(QString("Room %1").arg(random.bounded(400)));
    QStringList attendees;
    const int count = 1 + random.bounded(7);
    if (role == Role::Attending)
        attendees << whom;
    while (attendees.size() < count)
        attendees << otherUser(random);
    record.setAttendees(attendees);
    QStringList yes, no;
    for (const QString& attendee : attendees) {
        const int answer = random.bounded(3);
        if (answer == 1)
            yes << attendee;
        else if (answer == 2)
            no << attendee;
    }
    record.setRespondedYes(yes);
    record.setRespondedNo(no);
    const int points = 1 + random.bounded(5);
    for (int i = 0; i < points; ++i)
        record.talkingPoints().append(
            std::make_shared<TalkingPoint>(QString("Talking point %1").arg(i + 1), attendees.mid(0, 1 + random.bounded(2))));
    return made;
}

void saveMeetings(QRandomGenerator& random, const std::function<QString()>& whom, int count, const QDateTime& now)
{
    for (int i = 0; i < count; ++i) {
        const int share = i % 20;  // 9 of 20 attending, 8 hosting, 3 drafts
        const Role role = share < 9 ? Role::Attending : share < 17 ? Role::Hosting : Role::Draft;
        backend::Object object("Meeting");
        MeetingDatabase::copyMeetingToObject(*meeting(random, whom(), role, now), object);
        // Bounded, so that the queue of started saves stays small.
        if (i % 1000 == 999)
            backend::Client::waitUntilIdle(600000);
    }
    backend::Client::waitUntilIdle(600000);
}

bool isMade()
{
    std::optional<backend::Error> error;
    return !backend::Query("BenchData").whereKeyEqualTo("version", dataVersion).findObjects(error).isEmpty();
}

QString storeName(BenchStores::Size size)
{
    switch (size) {
    case BenchStores::Size::Thousand:
        return QStringLiteral("tovra-bench-thousand");
    case BenchStores::Size::Small:
        return QStringLiteral("tovra-bench-small");
    case BenchStores::Size::Busy:
        return QStringLiteral("tovra-bench-busy");
    case BenchStores::Size::Large:
    case BenchStores::Size::Server:
        break;
    }
    return QStringLiteral("tovra-bench-large");
}

}  // namespace

QString BenchStores::user()
{
    return QStringLiteral("14155550132");
}

QString BenchStores::busyUser()
{
    return QStringLiteral("14155550199");
}

int BenchStores::meetingCount(Size size)
{
    switch (size) {
    case Size::Thousand:
        return 1000;
    case Size::Small:
        return 10000;
    case Size::Busy:
        return 100000;
    case Size::Large:
    case Size::Server:
        break;
    }
    return 200000;
}

QUrl BenchStores::server()
{
    return QUrl(qEnvironmentVariable("TOVRA_BENCH_SERVER_URL"));
}

void BenchStores::use(Size size)
{
    static std::optional<Size> current;
    if (current == size && backend::Client::isConfigured())
        return;
    if (size == Size::Server) {
        backend::Client::setBackendAddress(server());
        // The server knows only the application's own identifier.
        backend::Client::setApplicationId(TOVRA_APPLICATION_ID, TOVRA_CLIENT_KEY);
    } else {
        backend::Client::setBackendAddress(QUrl());
        backend::Client::enableLocalDatastore();
        backend::Client::setApplicationId(storeName(size), TOVRA_CLIENT_KEY);
    }
    current = size;
    if (!isMade()) {
        std::fprintf(stderr, "making the store of %d meetings...\n", meetingCount(size));
        const QString signedIn = CurrentUser::username();
        QRandomGenerator random(quint32(size) + 1);
        const QDateTime now = QDateTime::currentDateTime();
        const int own = size == Size::Thousand ? meetingCount(size) : size == Size::Busy ? 0 : 200;
        const int busy = size == Size::Large ? 10000 : size == Size::Busy ? meetingCount(size) : 0;
        saveMeetings(random, user, own, now);
        saveMeetings(random, busyUser, busy, now);
        // Other users' meetings, with neither of the two users among their attendees.
        saveMeetings(random, [&random] { return otherUser(random); }, meetingCount(size) - own - busy, now);
        backend::Object marker("BenchData");
        marker.setValue("version", dataVersion);
        marker.saveInBackground();
        backend::Client::waitUntilIdle(600000);
        CurrentUser::setUsername(signedIn);
    }
    if (size != Size::Server)
        backend::Store::open();
}
