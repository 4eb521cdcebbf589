/*
 * Exercises saving, fetching, deleting and querying backend Objects on each engine. It checks that
 * every kind of value survives, that completions arrive on the main thread, that background work
 * runs in the order it was started, and that stale or malformed saves are refused. The save and
 * fetch helpers start a background call, wait for all background work, and return what the
 * completion recorded, including whether it ran on the application's main thread.
 */
#include "Platform/Backend/Client.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/Object.h"
#include "Platform/Backend/Query.h"

#include "Support/BackendEngineTest.h"
#include "Support/TemporaryBackend.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

using backend::Error;
using backend::Object;
using backend::Query;
using backend::Value;

namespace {

// Filled in by the save completion; done stays false if the completion never ran.
struct Saved {
    bool done = false;
    bool succeeded = false;
    std::optional<Error> error;
    bool onMainThread = false;
};

// Saves and waits for the completion.
Saved save(Object object)
{
    Saved saved;
    object.saveInBackground([&saved](bool succeeded, const std::optional<Error>& error) {
        // saved is captured by reference, so the wait below must not return before the completion
        // has run.
        saved = {true, succeeded, error, QThread::currentThread() == QCoreApplication::instance()->thread()};
    });
    EXPECT_TRUE(TemporaryBackend::waitForBackgroundWork());
    return saved;
}

struct Fetched {
    std::optional<Object> object;
    std::optional<Error> error;
    bool onMainThread = false;
};

// Same pattern as save, for getObjectInBackground.
Fetched fetch(const QString& className, const QString& id)
{
    Fetched fetched;
    Query(className).getObjectInBackground(id, [&fetched](const std::optional<Object>& object,
                                                          const std::optional<Error>& error) {
        fetched = {object, error, QThread::currentThread() == QCoreApplication::instance()->thread()};
    });
    EXPECT_TRUE(TemporaryBackend::waitForBackgroundWork());
    return fetched;
}

class ObjectTest : public BackendEngineTest {
protected:
    void SetUp() override
    {
        BackendEngineTest::SetUp();
        signInOnServer();
    }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, ObjectTest, ::testing::ValuesIn(BackendEngineTest::engines()),
                         BackendEngineTest::engineName);

TEST_P(ObjectTest, EveryKindSurvivesTheRoundTrip)
{
    // The date has its milliseconds set, so any loss of them would show.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1'765'800'000'987);
    // -9007199254740993 is one past -2^53 and cannot be held exactly by a double, so the whole
    // number must not pass through one. The list "mixed" combines several kinds with null.
    const std::vector<std::pair<QString, Value>> values = {
        {"text", Value("Ünïcode, \"quoted\" %41")},
        {"emptyText", Value("")},
        {"whole", Value(qint64(-9'007'199'254'740'993))},
        {"floating", Value(0.1)},
        {"date", Value(date)},
        {"texts", Value(QStringList{"a", "", "b,c"})},
        {"mixed", Value(QList<Value>{Value(1), Value(1.5), Value(), Value(date), Value(QStringList{"x"})})},
        {"emptyList", Value(QList<Value>{})},
        {"nothing", Value()},
    };
    Object object(name("Thing"));
    for (const auto& [key, value] : values)
        object.setValue(key, value);
    ASSERT_TRUE(save(object).succeeded);
    ASSERT_TRUE(object.objectId().has_value());

    const Fetched fetched = fetch(name("Thing"), *object.objectId());
    ASSERT_TRUE(fetched.object.has_value());
    EXPECT_EQ(fetched.object->objectId(), object.objectId());
    EXPECT_EQ(fetched.object->className(), name("Thing"));
    for (const auto& [key, value] : values) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(fetched.object->value(key), value);
    }
    // The date is also compared by its milliseconds, apart from Value equality.
    EXPECT_EQ(fetched.object->value("date")->toDate()->toMSecsSinceEpoch(), date.toMSecsSinceEpoch());
    // A key set to an empty Value is present; a key never set is absent and gives no value.
    EXPECT_TRUE(fetched.object->containsKey("nothing"));
    EXPECT_FALSE(fetched.object->containsKey("missing"));
    EXPECT_FALSE(fetched.object->value("missing").has_value());
}

TEST_P(ObjectTest, IdentifierArrivesWithTheCompletionOnTheMainThread)
{
    Object object(name("Thing"));
    object.setValue("host", "123");
    Saved saved;
    object.saveInBackground([&](bool succeeded, const std::optional<Error>& error) {
        saved = {true, succeeded, error, QThread::currentThread() == QCoreApplication::instance()->thread()};
        // The id is already set when the completion runs.
        EXPECT_TRUE(object.objectId().has_value());
    });
    // Right after the call the save has not completed synchronously: there is no id and no
    // completion yet.
    EXPECT_FALSE(object.objectId().has_value());
    EXPECT_FALSE(saved.done);
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    EXPECT_TRUE(saved.done);
    EXPECT_TRUE(saved.succeeded);
    EXPECT_FALSE(saved.error.has_value());
    EXPECT_TRUE(saved.onMainThread);
}

TEST_P(ObjectTest, UnknownIdentifierGivesAnErrorOnTheMainThread)
{
    Object other(name("Other"));
    ASSERT_TRUE(save(other).succeeded);
    // The three cases are an id that does not exist, an id that exists but belongs to another
    // class, and a class name that is not a plain identifier. Each gives no object and an error
    // with debug text.
    for (const auto& [className, id] : std::vector<std::pair<QString, QString>>{
             {name("Thing"), "noSuchId"}, {name("Thing"), *other.objectId()}, {"Bad Class", "x"}}) {
        SCOPED_TRACE(className.toStdString());
        const Fetched fetched = fetch(className, id);
        EXPECT_FALSE(fetched.object.has_value());
        ASSERT_TRUE(fetched.error.has_value());
        EXPECT_FALSE(fetched.error->debugText().isEmpty());
        EXPECT_TRUE(fetched.onMainThread);
    }
}

TEST_P(ObjectTest, WorkRunsInTheOrderStarted)
{
    // A save, a second save before the first completed, a delete, a fetch: one object, then gone.
    Object object(name("Thing"));
    object.setValue("n", 1);
    object.saveInBackground();
    object.setValue("n", 2);
    // The second save starts before the first has finished. Only one object is found afterwards,
    // holding 2, so the second save acted on the object the first one created.
    object.saveInBackground();
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    std::optional<Error> error;
    QList<Object> found = Query(name("Thing")).findObjects(error);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].value("n"), Value(2));

    QStringList events;
    // The delete is queued before the fetch, so the fetch finds the object gone, and the later
    // save completes after both.
    object.deleteInBackground();
    Query(name("Thing")).getObjectInBackground(*object.objectId(), [&](const std::optional<Object>& fetched,
                                                                 const std::optional<Error>&) {
        events << (fetched ? "found" : "gone");
    });
    Object later(name("Thing"));
    later.saveInBackground([&](bool, const std::optional<Error>&) { events << "saved"; });
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    EXPECT_EQ(events, QStringList({"gone", "saved"}));
    // Only the object saved after the delete remains.
    EXPECT_EQ(Query(name("Thing")).findObjects(error).size(), 1);
}

TEST_P(ObjectTest, SavingAnObjectDeletedMeanwhileFailsAndBringsNothingBack)
{
    Object object(name("Thing"));
    ASSERT_TRUE(save(object).succeeded);
    const Fetched copy = fetch(name("Thing"), *object.objectId());
    ASSERT_TRUE(copy.object.has_value());
    object.deleteInBackground();
    // This copy was read before the delete. Saving it fails with ObjectNotFound and does not bring
    // the object back.
    Object stale = *copy.object;
    stale.setValue("title", "late edit");
    const Saved saved = save(stale);
    EXPECT_FALSE(saved.succeeded);
    ASSERT_TRUE(saved.error.has_value());
    EXPECT_EQ(saved.error->code(), Error::Code::ObjectNotFound);
    std::optional<Error> error;
    EXPECT_TRUE(Query(name("Thing")).findObjects(error).isEmpty());
}

TEST_P(ObjectTest, SaveWritesTheKeysItHoldsAndKeepsOthersButACopyReadBeforeAnotherSaveIsRefused)
{
    Object object(name("Thing"));
    object.setValue("a", "first");
    ASSERT_TRUE(save(object).succeeded);
    Object copy = *fetch(name("Thing"), *object.objectId()).object;
    copy.setValue("b", "added");
    ASSERT_TRUE(save(copy).succeeded);
    // The first object was read before the copy's save: its save would undo it, so nothing is written.
    object.setValue("a", "changed");
    const Saved stale = save(object);
    EXPECT_FALSE(stale.succeeded);
    ASSERT_TRUE(stale.error.has_value());
    EXPECT_EQ(stale.error->code(), Error::Code::RevisionConflict);
    Object fresh = *fetch(name("Thing"), *object.objectId()).object;
    // The refused save wrote nothing: "a" keeps its first value, and the "b" from the copy stays.
    EXPECT_EQ(fresh.value("a"), Value("first"));
    EXPECT_EQ(fresh.value("b"), Value("added"));

    fresh.setValue("a", "changed");
    fresh.setValue("c", Value());
    // A save from a freshly read copy is accepted. Setting "c" to an empty Value stores "c" as a
    // key.
    ASSERT_TRUE(save(fresh).succeeded);
    const Object stored = *fetch(name("Thing"), *object.objectId()).object;
    EXPECT_EQ(stored.keys(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(stored.value("a"), Value("changed"));
    EXPECT_EQ(stored.value("c"), Value());
    // The revision fresh holds after its save matches the stored one, so fresh is up to date with
    // the store.
    EXPECT_EQ(stored.revision(), fresh.revision());
}

TEST_P(ObjectTest, NamesThatAreNotPlainIdentifiersAreRefused)
{
    // Class names and keys with spaces, quotes, a leading digit, no characters or a trailing
    // newline are all refused, and none of them gets an id. A plain name still saves after them.
    for (const auto& [className, key] : std::vector<std::pair<QString, QString>>{
             {name("Thing"), "bad key"}, {name("Thing"), "x'); DROP TABLE objects; --"}, {"", "a"}, {"1Thing", "a"},
             {name("Thing"), "title\n"}, {"Thing\n", "a"}}) {
        SCOPED_TRACE(key.toStdString());
        Object object(className);
        object.setValue(key, "v");
        const Saved saved = save(object);
        EXPECT_FALSE(saved.succeeded);
        ASSERT_TRUE(saved.error.has_value());
        EXPECT_FALSE(object.objectId().has_value());
    }
    Object fine(name("Thing"));
    EXPECT_TRUE(save(fine).succeeded);
}

TEST_P(ObjectTest, DeletingAnUnsavedObjectDoesNothing)
{
    Object kept(name("Thing"));
    ASSERT_TRUE(save(kept).succeeded);
    Object never(name("Thing"));
    // Deleting an object that has no id removes nothing; the saved object remains.
    never.deleteInBackground();
    EXPECT_TRUE(TemporaryBackend::waitForBackgroundWork());
    std::optional<Error> error;
    EXPECT_EQ(Query(name("Thing")).findObjects(error).size(), 1);
}

TEST_P(ObjectTest, TextsComeBackExactlyAndLoneSurrogatesAsReplacementCharacters)
{
    const QChar mark(0xFEFF), replacement(0xFFFD), high(0xD83D), low(0xDE00);
    struct Case {
        const char* name;
        QString stored;
        QString expected;
    };
    // Valid texts come back unchanged, including a leading mark, noncharacters and a proper
    // surrogate pair. Each lone or misordered surrogate becomes one replacement character.
    std::vector<Case> cases = {
        {"leading byte order mark", mark + QString("hello"), mark + QString("hello")},
        {"two leading marks", QString(mark) + mark, QString(mark) + mark},
        {"noncharacters", QString("a") + QChar(0xFFFE) + QChar(0xFFFF), QString("a") + QChar(0xFFFE) + QChar(0xFFFF)},
        {"outside the basic plane", QString(high) + low + QString::fromUtf8("𐒡"), QString(high) + low + QString::fromUtf8("𐒡")},
        {"empty", QString(""), QString("")},
        {"lone high surrogate before a letter", QString("a") + high + "b", QString("a") + replacement + "b"},
        {"lone low surrogate", QString(low) + "z", QString(replacement) + "z"},
        {"reversed pair", QString(low) + high, QString(replacement) + replacement},
        {"high surrogate at the end", QString("x") + high, QString("x") + replacement},
    };
    // PostgreSQL's jsonb holds no U+0000: the server refuses such a text.
    if (GetParam() == TemporaryBackend::Engine::Embedded)
        cases.push_back({"nul inside", QString::fromUtf8("a\0b", 3), QString::fromUtf8("a\0b", 3)});
    // All the saves are started before a single wait. The copies kept in objects must see the ids
    // the saves set, since they are read only after the wait.
    std::vector<Object> objects;
    for (const Case& c : cases) {
        Object object(name("Thing"));
        object.setValue("text", c.stored);
        object.setValue("texts", QStringList{c.stored, c.stored + "."});
        object.saveInBackground();
        objects.push_back(object);
    }
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // value_or("") turns a missing id into a failed fetch rather than a crash.
        const Fetched fetched = fetch(name("Thing"), objects[i].objectId().value_or(""));
        ASSERT_TRUE(fetched.object.has_value());
        EXPECT_EQ(fetched.object->value("text")->toText(), c.expected);
        EXPECT_EQ(fetched.object->value("texts")->toStringList(), QStringList({c.expected, c.expected + "."}));
        // Lookups by equality and by list containment must find the object with either the
        // original text or its replaced form, so a lone surrogate and its replacement match alike.
        for (const QString& text : {c.stored, c.expected}) {
            std::optional<Error> error;
            const QList<Object> equal = Query(name("Thing")).whereKeyEqualTo("text", text).findObjects(error);
            ASSERT_EQ(equal.size(), 1);
            EXPECT_EQ(equal[0].objectId(), objects[i].objectId());
            EXPECT_EQ(Query(name("Thing")).whereKeyContainsAll("texts", {Value(text)}).findObjects(error).size(), 1);
        }
    }
}

TEST_P(ObjectTest, ATakenValueLeavesTheKeyEmptyInEveryCopyAndTheOtherKeysAsTheyAre)
{
    Object object(name("Thing"));
    object.setValue("title", "Budget");
    object.setValue("attendees", QStringList{"5550001", "5550002"});
    object.setValue("duration", 30);
    ASSERT_TRUE(save(object).succeeded);
    std::optional<Error> error;
    const QList<Object> found = Query(name("Thing")).findObjects(error);
    ASSERT_EQ(found.size(), 1);
    Object read = found.first();
    // takeValue returns the value and removes the key, so a second take gives nothing. The entry
    // in found loses the key too, because read shares its data with it.
    EXPECT_EQ(read.takeValue("attendees"), Value(QStringList{"5550001", "5550002"}));
    EXPECT_EQ(read.takeValue("attendees"), std::nullopt);
    EXPECT_FALSE(found.first().containsKey("attendees"));
    // The keys come back sorted, with duration before title, and the untaken ones keep their
    // values.
    EXPECT_EQ(read.keys(), QStringList({"duration", "title"}));
    EXPECT_EQ(read.value("title"), Value("Budget"));
    EXPECT_EQ(read.takeValue("title"), Value("Budget"));
    EXPECT_EQ(read.value("duration"), Value(30));
}
