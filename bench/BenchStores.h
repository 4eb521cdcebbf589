#pragma once

#include <QString>
#include <QUrl>

// The stores the benchmarks read, made once through the client's own save path and kept in the data folder
// (scripts/bench keeps it in its build folder). One user's meetings are mixed 45 % attending, 40 % hosting and
// 15 % drafts, with 1-7 attendees and 1-5 talking points each; other users' meetings make up the rest.
class BenchStores {
public:
    // 1,000 meetings, all the user's; 10,000 and 200,000 meetings, 200 of them the user's; 200,000 meetings,
    // 200 of them the user's and 10,000 the busy user's, on the tovra-server named by TOVRA_BENCH_SERVER_URL
    // (scripts/bench starts one), each saved there by its host; and 100,000 meetings, all the busy user's.
    enum class Size { Thousand, Small, Large, Server, Busy };

    BenchStores() = delete;

    // 200 meetings in the small and the large store.
    static QString user();
    // 10,000 meetings of their own in the large store and on the server, 100,000 in the busy one.
    static QString busyUser();
    static int meetingCount(Size size);
    // The server of Size::Server; empty when none was given.
    static QUrl server();

    // Configures the client on the store, making it first when it is missing, and opens it.
    static void use(Size size);
    // Uses the store with the user signed in: on the server a session of the user's, made first when needed.
    static void signIn(Size size, const QString& username);
};
