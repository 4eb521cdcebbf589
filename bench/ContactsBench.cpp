#include "Figure.h"

#include "Platform/Contacts/AddressBookFolder.h"
#include "Platform/Contacts/ContactStore.h"
#include "Platform/Contacts/VCardReader.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <malloc.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

const int contactCount = 10000;

// Points the data folder at one of the address books of 10,000 contacts, one file each, made once; a look-up
// in another book than the last reads its folder afresh. The data folder comes back when it goes.
class ContactFolder {
public:
    explicit ContactFolder(int book)
        : m_saved(qgetenv("XDG_DATA_HOME"))
    {
        const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QString("/bench-address-book-%1").arg(book);
        const QString folder = home + "/contacts";
        if (QDir(folder).entryList({"*.vcf"}, QDir::Files).size() != contactCount) {
            QDir().mkpath(folder);
            for (int i = 0; i < contactCount; ++i) {
                QFile file(folder + QString("/%1.vcf").arg(i, 5, 10, QChar('0')));
                if (file.open(QIODevice::WriteOnly))
                    file.write(QString("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Family%1;Given%1;;;\r\nFN:Given%1 Family%1\r\n"
                                       "NICKNAME:Nick%1\r\nTEL;TYPE=CELL:+1 (555) %1\r\nUID:bench-%1\r\nEND:VCARD\r\n")
                                   .arg(i)
                                   .toUtf8());
            }
        }
        qputenv("XDG_DATA_HOME", QFile::encodeName(home));
        contacts::ContactStore::setAuthorizationStatus(contacts::ContactStore::AuthorizationStatus::Authorized);
    }
    ~ContactFolder() { qputenv("XDG_DATA_HOME", m_saved); }

private:
    QByteArray m_saved;
};

double timedLookUp(const QString& name)
{
    const auto start = Figure::now();
    benchmark::DoNotOptimize(contacts::ContactStore().unifiedContactsMatchingName(name));
    return Figure::millisecondsSince(start);
}

void NameLookUp(benchmark::State& state)
{
    ContactFolder folder(0);
    timedLookUp("Given1");
    Figure figure(state, "name look-up among 10,000 contacts, after the first", "under 1", "ms");
    int i = 0;
    for (auto _ : state)
        figure.add(timedLookUp(QString("Given%1 Fam").arg(++i * 37 % contactCount)));
}

// As at start-up: the folder is read in the background, and the look-up comes once that read has finished.
void FirstNameLookUp(benchmark::State& state)
{
    Figure figure(state, "first name look-up among 10,000 contacts, once the start-up read has finished", "under 5",
                  "ms");
    int book = 0;
    for (auto _ : state) {
        ContactFolder folder(++book % 2);
        contacts::AddressBookFolder::startReading();
        contacts::AddressBookFolder::snapshot();
        figure.add(timedLookUp("Given4242"));
    }
}

// scripts/bench runs this in processes of its own: nothing of the look-up has run before.
void FirstNameLookUpInAFreshProcess(benchmark::State& state)
{
    Figure figure(state, "first name look-up of a process, once the start-up read has finished", "under 5", "ms");
    for (auto _ : state) {
        ContactFolder folder(0);
        contacts::AddressBookFolder::startReading();
        contacts::AddressBookFolder::snapshot();
        figure.add(timedLookUp("Given4242"));
    }
}

// A sync tool at work: one card of the book rewritten every 500 ms, as such tools do, through a file beside it
// renamed over it; every write gives its contact a new nickname. Stops and waits for its last write as it goes.
class CardWriter {
public:
    CardWriter()
        : m_folder(contacts::AddressBookFolder::path())
        , m_thread([this] { run(); })
    {
    }
    ~CardWriter()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    CardWriter(const CardWriter&) = delete;
    CardWriter& operator=(const CardWriter&) = delete;

    // The nickname of the last card written and when it was written; empty before the first.
    std::pair<QString, std::chrono::steady_clock::time_point> lastWritten() const
    {
        std::lock_guard lock(m_mutex);
        return {m_nickname, m_written};
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (int write = 1; !m_wake.wait_for(lock, std::chrono::milliseconds(500), [this] { return m_stopping; });
             ++write) {
            const int i = write * 7919 % contactCount;
            const QString nickname = QString("Churn%1x%2").arg(i).arg(write);
            lock.unlock();
            QSaveFile file(m_folder + QString("/%1.vcf").arg(i, 5, 10, QChar('0')));
            if (file.open(QIODevice::WriteOnly)) {
                file.write(QString("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Family%1;Given%1;;;\r\nFN:Given%1 Family%1\r\n"
                                   "NICKNAME:%2\r\nTEL;TYPE=CELL:+1 (555) %1\r\nUID:bench-%1\r\nEND:VCARD\r\n")
                               .arg(i)
                               .arg(nickname)
                               .toUtf8());
                file.commit();
            }
            lock.lock();
            m_nickname = nickname;
            m_written = Figure::now();
        }
    }

    const QString m_folder;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    QString m_nickname;
    std::chrono::steady_clock::time_point m_written;
    // Last, so that it starts once the rest is there.
    std::thread m_thread;
};

// Look-ups back to back, as in the quiet book, for some seconds, so that they meet several rewrites and the
// reads they cause.
void NameLookUpWhileChurning(benchmark::State& state)
{
    ContactFolder folder(2);
    timedLookUp("Given1");
    const CardWriter writer;
    Figure figure(state, "name look-up among 10,000 contacts, a card rewritten every 500 ms", "under 1", "ms");
    int i = 0;
    for (auto _ : state)
        figure.add(timedLookUp(QString("Given%1 Fam").arg(++i * 37 % contactCount)));
}

// From a rewrite until a look-up by the card's new nickname finds it, looking every millisecond.
void ChurnedCardFound(benchmark::State& state)
{
    ContactFolder folder(2);
    timedLookUp("Given1");
    const CardWriter writer;
    Figure figure(state, "a rewritten card found by its new nickname after", "under 1,000", "ms");
    QString seen;
    for (auto _ : state) {
        for (;;) {
            const auto [nickname, written] = writer.lastWritten();
            if (!nickname.isEmpty() && nickname != seen) {
                const auto found = contacts::ContactStore().unifiedContactsMatchingName(nickname);
                if (found && !found->isEmpty()) {
                    figure.add(Figure::millisecondsSince(written));
                    seen = nickname;
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

double processCpuSeconds()
{
    timespec spent{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
    return double(spent.tv_sec) + double(spent.tv_nsec) / 1e9;
}

// What keeping up with the churn costs the process while nobody looks anything up.
void ChurningFolderCpu(benchmark::State& state)
{
    ContactFolder folder(2);
    timedLookUp("Given1");
    const CardWriter writer;
    Figure figure(state, "processor time while a card of 10,000 is rewritten every 500 ms", "under 10", "% of a core",
                  "the whole process over 5 s, the writer's own writes included");
    for (auto _ : state) {
        const auto start = Figure::now();
        const double spentBefore = processCpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        figure.add(100 * (processCpuSeconds() - spentBefore) / (Figure::millisecondsSince(start) / 1000));
    }
}

// Peak resident memory above the start, in bytes; the peak starts again at the current size.
class PeakMemory {
public:
    PeakMemory()
    {
        // Memory freed before goes back first, so that what the work takes shows as growth.
        malloc_trim(0);
        QFile reset("/proc/self/clear_refs");
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
        m_start = field("VmRSS:");
    }
    double growth() const { return double(field("VmHWM:") - m_start); }

private:
    static qint64 field(const char* name)
    {
        QFile status("/proc/self/status");
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(name))
                return line.mid(qsizetype(qstrlen(name))).trimmed().split(' ').first().toLongLong() * 1024;
        }
        return 0;
    }
    qint64 m_start = 0;
};

// One card whose quoted-printable note of 1 MB has 200,000 soft line breaks.
QByteArray softBreakCard()
{
    return "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Doe;Jane\r\nNOTE;ENCODING=QUOTED-PRINTABLE:" + QByteArray("ab=\r\n").repeated(200000)
        + "c\r\nTEL;CELL:+15550100\r\nEND:VCARD\r\n";
}

double timedRead(const QByteArray& data)
{
    const auto start = Figure::now();
    benchmark::DoNotOptimize(contacts::VCardReader::read(data, "big.vcf"));
    return Figure::millisecondsSince(start);
}

void SoftBreakCard(benchmark::State& state)
{
    const QByteArray data = softBreakCard();
    Figure figure(state, "reading a 1 MB vCard with 200,000 soft line breaks", "under 100", "ms");
    for (auto _ : state)
        figure.add(timedRead(data));
}

void SoftBreakCardMemory(benchmark::State& state)
{
    const QByteArray data = softBreakCard();
    Figure figure(state, "memory while reading that vCard", "under 10", "MB");
    for (auto _ : state) {
        const PeakMemory peak;
        benchmark::DoNotOptimize(contacts::VCardReader::read(data, "big.vcf"));
        figure.add(peak.growth() / (1024 * 1024));
    }
}

}  // namespace

BENCHMARK(NameLookUp)->Iterations(200);
BENCHMARK(FirstNameLookUp)->Iterations(4);
BENCHMARK(FirstNameLookUpInAFreshProcess)->Iterations(1);
BENCHMARK(NameLookUpWhileChurning)->Iterations(5000);
BENCHMARK(ChurnedCardFound)->Iterations(4);
BENCHMARK(ChurningFolderCpu)->Iterations(2);
// Few runs: the reader has been slow on this file.
BENCHMARK(SoftBreakCard)->Iterations(1)->Repetitions(3);
BENCHMARK(SoftBreakCardMemory)->Iterations(1)->Repetitions(1);
