/*
 * Runs each value-parameterized test once per engine. When the remote engine is wanted but no test
 * server is set, the constructor builds the backend on the embedded store instead. SetUp then
 * skips any test whose backend ended up on a different engine than the one it asked for.
 */
#include "Support/BackendEngineTest.h"

std::vector<TemporaryBackend::Engine> BackendEngineTest::engines()
{
    // The list to instantiate the suite with; engineName turns each engine into the suffix of the
    // test's name.
    return {TemporaryBackend::Engine::Embedded, TemporaryBackend::Engine::Remote};
}

std::string BackendEngineTest::engineName(const ::testing::TestParamInfo<TemporaryBackend::Engine>& info)
{
    return info.param == TemporaryBackend::Engine::Remote ? "Remote" : "Embedded";
}

BackendEngineTest::BackendEngineTest()
    : backend(wantedEngine() == TemporaryBackend::Engine::Remote && TemporaryBackend::testServer().isEmpty()
                  ? TemporaryBackend::Engine::Embedded
                  : wantedEngine())
{
}

TemporaryBackend::Engine BackendEngineTest::wantedEngine() const
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // GetParam is only valid in a value-parameterized test. A TEST_F test has no value_param, so
    // it counts as wanting the embedded store and is never skipped.
    return test && test->value_param() ? GetParam() : TemporaryBackend::Engine::Embedded;
}

void BackendEngineTest::SetUp()
{
    if (backend.engine() != wantedEngine())
        GTEST_SKIP() << "no test server (TOVRA_TEST_BACKEND_URL)";
}

QString BackendEngineTest::name(const QString& base) const
{
    return backend.name(base);
}

void BackendEngineTest::signInOnServer()
{
    if (!IsSkipped())
        backend.signIn();
}
