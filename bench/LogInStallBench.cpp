#include "BenchStores.h"
#include "Figure.h"
#include "ConsoleToFile.h"

#include "Database/Account.h"
#include "Database/MeetingDatabase.h"
#include "Model/CurrentUser.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/PasswordHash.h"
#include "Platform/Backend/User.h"

namespace {

// The main thread's work when the log-in screen signs in by password, as one call: nothing of it returns to
// the event loop, so its length is the stall.
double passwordLogIn(const QString& username)
{
    Account::logout();
    const auto start = Figure::now();
    if (!Account::loginWithSavedCredentials())
        Account::login(username, Account::accountPassword());
    MeetingDatabase::refreshAll();
    return Figure::millisecondsSince(start);
}

// The same for a name without an account: the log-in fails, the sign-up makes the account and signs in.
double signUp(const QString& username)
{
    Account::logout();
    const auto start = Figure::now();
    if (!Account::loginWithSavedCredentials() && !Account::login(username, Account::accountPassword())) {
        backend::User user;
        user.setUsername(username);
        user.setPassword(Account::accountPassword());
        std::optional<backend::Error> error;
        if (user.signUp(error))
            Account::login(username, Account::accountPassword());
        CurrentUser::setUsername(username);
    }
    MeetingDatabase::refreshAll();
    return Figure::millisecondsSince(start);
}

void PasswordLogInStall(benchmark::State& state)
{
    ConsoleToFile console;
    BenchStores::use(BenchStores::Size::Thousand);
    signUp(BenchStores::user());
    Figure figure(state, "main-thread stall of a password log-in, 1,000 meetings", "under 100", "ms");
    for (auto _ : state)
        figure.add(passwordLogIn(BenchStores::user()));
    Account::logout();
}

void SignUpStall(benchmark::State& state)
{
    ConsoleToFile console;
    BenchStores::use(BenchStores::Size::Thousand);
    Figure figure(state, "main-thread stall of a sign-up, 1,000 meetings", "under 150", "ms");
    for (auto _ : state)
        figure.add(signUp(QString("1999%1").arg(QDateTime::currentMSecsSinceEpoch())));
    Account::logout();
}

}  // namespace

// What a sign-up costs beyond the one password hash it cannot do without, measured beside it.
void SignUpStallBeyondOneHash(benchmark::State& state)
{
    ConsoleToFile console;
    BenchStores::use(BenchStores::Size::Thousand);
    Figure figure(state, "main-thread stall of a sign-up beyond one password hash", "under 50", "ms");
    for (auto _ : state) {
        const auto start = Figure::now();
        benchmark::DoNotOptimize(backend::PasswordHash::of(Account::accountPassword()));
        const double hash = Figure::millisecondsSince(start);
        figure.add(signUp(QString("1998%1").arg(QDateTime::currentMSecsSinceEpoch())) - hash);
    }
    Account::logout();
}

BENCHMARK(PasswordLogInStall)->Iterations(5);
BENCHMARK(SignUpStall)->Iterations(5);
BENCHMARK(SignUpStallBeyondOneHash)->Iterations(5);
