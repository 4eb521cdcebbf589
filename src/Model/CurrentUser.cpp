/*
 * Keeps the user name in one function-local static string, which setUsername overwrites.
 */
#include "Model/CurrentUser.h"

namespace {

QString& storedUsername()
{
    static QString username;
    return username;
}

}  // namespace

QString CurrentUser::username()
{
    return storedUsername();
}

void CurrentUser::setUsername(const QString& username)
{
    storedUsername() = username;
}
