#pragma once

#include "Model/User.h"
#include "Support/TemporaryDataFolder.h"

#include <gtest/gtest.h>

#include <memory>

// A 320-point screen, an empty address book that may be read, and a few known people.
class ProfileViewsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A known person under that user name; no last name when `last` is null.
    static std::shared_ptr<User> knownUser(const QString& username, const QString& first, const QString& last,
                                           const QByteArray& pictureData = QByteArray());
    static QByteArray redPicture();

private:
    TemporaryDataFolder m_folder;
};
