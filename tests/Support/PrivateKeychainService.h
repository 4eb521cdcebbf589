#pragma once

#include <QString>

// Gives this test process a keychain service of its own while it lives (the service is the application's
// name), so that test processes running side by side never see each other's items.
class PrivateKeychainService {
public:
    PrivateKeychainService();
    ~PrivateKeychainService();
    PrivateKeychainService(const PrivateKeychainService&) = delete;
    PrivateKeychainService& operator=(const PrivateKeychainService&) = delete;

private:
    QString m_savedName;
};
