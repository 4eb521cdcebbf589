#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace backend {

// What a failed backend operation reports. The codes are shared with the server, which sends them by number.
class Error {
    Q_GADGET
public:
    enum class Code {
        NotConfigured = 1,
        InvalidClientKey = 2,
        StoreUnavailable = 100,
        ObjectNotFound = 101,
        InvalidQuery = 102,
        InvalidClassName = 103,
        InvalidKeyName = 105,
        InvalidJson = 107,
        InvalidValue = 111,
        Forbidden = 119,
        RevisionConflict = 120,
        RequestTooLarge = 130,
        ServerBusy = 155,
        UsernameMissing = 200,
        PasswordMissing = 201,
        UsernameTaken = 202,
        InvalidCredentials = 203,
        InvalidSessionToken = 209,
    };
    Q_ENUM(Code)

    // The code of that number, from the enumeration's own table; none for a number that is not one of ours.
    static std::optional<Code> codeNumbered(int number);

    Error(Code code, const QString& message);

    Code code() const;
    QString message() const;
    // The error as the client describes it in logs.
    QString debugText() const;

private:
    Code m_code;
    QString m_message;
};

}  // namespace backend
