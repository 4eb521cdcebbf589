/*
 * Checks LaunchOptions::apply against a table of command lines. Each case resets the contacts
 * authorization, applies its arguments after a program name, then compares whether the start goes
 * on and which status was stored.
 */
#include "App/LaunchOptions.h"

#include "Platform/Contacts/ContactStore.h"
#include "Support/TemporaryDataFolder.h"

#include <gtest/gtest.h>

namespace {

using Status = contacts::ContactStore::AuthorizationStatus;

TEST(LaunchOptionsTest, ContactsAccessStoresTheDecisionAndAnythingElseStopsTheStart)
{
    TemporaryDataFolder folder;
    const struct {
        QStringList arguments;
        bool starts;
        Status stored;
    } cases[] = {
        {{}, true, Status::Restricted},
        {{"--contacts-access=ask"}, true, Status::NotDetermined},
        {{"--contacts-access=allow"}, true, Status::Authorized},
        {{"--contacts-access", "deny"}, true, Status::Denied},
        {{"--contacts-access=maybe"}, false, Status::Restricted},
        {{"--contacts-access=ALLOW"}, false, Status::Restricted},
        {{"--contacts-access"}, false, Status::Restricted},
        {{"--bogus", "--contacts-access=allow"}, false, Status::Restricted},
    };
    for (const auto& c : cases) {
        // Because each case first resets to Restricted, a case that stops the start must leave
        // Restricted in place.
        contacts::ContactStore::setAuthorizationStatus(Status::Restricted);
        const std::string given = c.arguments.join(' ').toStdString();
        // Both the "=value" and the separate-argument forms are accepted, but case matters:
        // "ALLOW" stops the start.
        EXPECT_EQ(LaunchOptions::apply(QStringList{"Tovra"} + c.arguments), c.starts) << given;
        EXPECT_EQ(contacts::ContactStore::authorizationStatus(), c.stored) << given;
    }
}

}  // namespace
