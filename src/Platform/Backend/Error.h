#pragma once

#include <QString>

namespace backend {

// What a failed backend operation reports.
class Error {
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
