#pragma once

#include "Support/TemporaryBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A test that runs on a fresh backend of each engine: the embedded store, and the test server when one is set
// (skipped otherwise). A test of the fixture written with TEST_F has no engine given and runs on the embedded store.
class BackendEngineTest : public ::testing::TestWithParam<TemporaryBackend::Engine> {
public:
    static std::vector<TemporaryBackend::Engine> engines();
    static std::string engineName(const ::testing::TestParamInfo<TemporaryBackend::Engine>& info);

protected:
    BackendEngineTest();
    void SetUp() override;

    QString name(const QString& base) const;
    TemporaryBackend::Engine wantedEngine() const;

    TemporaryBackend backend;
};
