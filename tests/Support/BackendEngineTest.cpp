#include "Support/BackendEngineTest.h"

std::vector<TemporaryBackend::Engine> BackendEngineTest::engines()
{
    return {TemporaryBackend::Engine::Embedded, TemporaryBackend::Engine::Remote};
}

std::string BackendEngineTest::engineName(const ::testing::TestParamInfo<TemporaryBackend::Engine>& info)
{
    return info.param == TemporaryBackend::Engine::Remote ? "Remote" : "Embedded";
}

BackendEngineTest::BackendEngineTest()
    : backend(GetParam() == TemporaryBackend::Engine::Remote && TemporaryBackend::testServer().isEmpty()
                  ? TemporaryBackend::Engine::Embedded
                  : GetParam())
{
}

void BackendEngineTest::SetUp()
{
    if (backend.engine() != GetParam())
        GTEST_SKIP() << "no test server (TOVRA_TEST_BACKEND_URL)";
}

QString BackendEngineTest::name(const QString& base) const
{
    return backend.name(base);
}
