/*
 * Checks that Error::codeNumbered maps a number to a Code only when the enumeration has a member
 * with that number, and gives none for a gap such as 104 and for 0, negatives and large numbers.
 */
#include "Platform/Backend/Error.h"

#include <gtest/gtest.h>

using backend::Error;

TEST(ErrorTest, ANumberIsACodeOnlyWhenTheEnumerationHasIt)
{
    const struct {
        int number;
        std::optional<Error::Code> code;
    } cases[] = {
        {1, Error::Code::NotConfigured},
        {101, Error::Code::ObjectNotFound},
        {120, Error::Code::RevisionConflict},
        {155, Error::Code::ServerBusy},
        {209, Error::Code::InvalidSessionToken},
        {0, std::nullopt},
        {104, std::nullopt},
        {-1, std::nullopt},
        {999, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Error::codeNumbered(c.number), c.code) << c.number;
}
