#pragma once

#include "Support/TemporaryBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A test that runs on a fresh backend of each engine: the embedded store, and the test server when one is set
// (skipped otherwise). A test of the fixture written with TEST_F has no engine given and runs on the embedded store.
// On the server, a fixture that works with objects signs in first (a signed-in fixture).
class BackendEngineTest : public ::testing::TestWithParam<TemporaryBackend::Engine> {
public:
    static std::vector<TemporaryBackend::Engine> engines();
    static std::string engineName(const ::testing::TestParamInfo<TemporaryBackend::Engine>& info);

protected:
    BackendEngineTest();
    void SetUp() override;

    QString name(const QString& base) const;
    // Call from SetUp: signs up a user of the test's own on the server, whose objects the test then works with.
    void signInOnServer();
    TemporaryBackend::Engine wantedEngine() const;

    TemporaryBackend backend;
};
