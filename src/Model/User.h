#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// A person known to the application. The user name, the decimal digits of the person's phone number,
// is the person's identity everywhere.
class User {
public:
    User() = default;
    User(const User&) = delete;
    User& operator=(const User&) = delete;

    const std::optional<QString>& username() const { return m_username; }
    std::optional<QString>& username() { return m_username; }
    void setUsername(const std::optional<QString>& username) { m_username = username; }

    const std::optional<QString>& firstName() const { return m_firstName; }
    std::optional<QString>& firstName() { return m_firstName; }
    void setFirstName(const std::optional<QString>& firstName) { m_firstName = firstName; }

    // May be present and empty: a contact without a family name.
    const std::optional<QString>& lastName() const { return m_lastName; }
    std::optional<QString>& lastName() { return m_lastName; }
    void setLastName(const std::optional<QString>& lastName) { m_lastName = lastName; }

    const std::optional<QByteArray>& profileImageData() const { return m_profileImageData; }
    std::optional<QByteArray>& profileImageData() { return m_profileImageData; }
    void setProfileImageData(const std::optional<QByteArray>& data) { m_profileImageData = data; }

    const std::optional<QString>& contactIdentifier() const { return m_contactIdentifier; }
    std::optional<QString>& contactIdentifier() { return m_contactIdentifier; }
    void setContactIdentifier(const std::optional<QString>& identifier) { m_contactIdentifier = identifier; }

    // First and last name joined by a blank, when both are present.
    std::optional<QString> fullName() const;
    // Splits at blanks: the first piece is the first name, a second one the last name, the rest is dropped.
    void setFullName(const std::optional<QString>& fullName);
    // "Ann B." from Ann Bell; absent without a non-empty last name.
    std::optional<QString> shortName() const;
    std::optional<QString> initials() const;
    // Decoded from the image data; absent without data or when the data is no image.
    std::optional<QImage> profileImage() const;
    QString description() const;

private:
    std::optional<QString> m_username;
    std::optional<QString> m_firstName;
    std::optional<QString> m_lastName;
    std::optional<QByteArray> m_profileImageData;
    std::optional<QString> m_contactIdentifier;
};
