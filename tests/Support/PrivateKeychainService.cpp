/*
 * The constructor appends the process id to the application name, so TovraTests becomes
 * TovraTests-4242 for pid 4242, and the destructor puts the saved name back.
 */
#include "Support/PrivateKeychainService.h"

#include <QCoreApplication>

PrivateKeychainService::PrivateKeychainService()
    : m_savedName(QCoreApplication::applicationName())
{
    QCoreApplication::setApplicationName(m_savedName + "-" + QString::number(QCoreApplication::applicationPid()));
}

PrivateKeychainService::~PrivateKeychainService()
{
    QCoreApplication::setApplicationName(m_savedName);
}
