/*
 * Checks what a request carries before the routes act on it: the client's identity and the account
 * password by SHA-256 hash, the body as one UTF-8 JSON object within the size limit, the bearer
 * token (turned into its hash), and an object's values, revision, chosen identifier and stored
 * size. Failures come back as an Error, either returned or written to the error out parameter
 * beside an empty result. In the second form an empty result with error untouched means the field
 * was absent, not wrong. Value checks recurse through lists, and one running count covers every
 * list inside a value.
 */
#include "Server/RequestChecks.h"

#include "Platform/Backend/JsonReader.h"
#include "Platform/Backend/NameCheck.h"
#include "Platform/Backend/ObjectId.h"
#include "Platform/Backend/SessionToken.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringDecoder>

#include <sodium.h>

namespace server {

using backend::JsonReader;
using backend::NameCheck;
using backend::ObjectId;
using backend::SessionToken;
using backend::Value;

namespace {

QByteArray sha256(const QByteArray& data)
{
    // Gives the 32 raw bytes of the digest, not hex, so every comparison below works on raw bytes.
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

// Both compared every time, so that the time taken tells nothing about either.
bool sameHash(const QByteArray& given, const QByteArray& expectedHex)
{
    // The build's hex digest becomes raw bytes to match sha256; a digest of any other length never
    // matches, because the size test returns false before sodium_memcmp runs.
    const QByteArray expected = QByteArray::fromHex(expectedHex);
    const QByteArray hash = sha256(given);
    // sodium_memcmp needs two buffers of the same length, so the size test must come first.
    return expected.size() == hash.size() && sodium_memcmp(hash.constData(), expected.constData(), size_t(hash.size())) == 0;
}

// Decoding the whole body is what finds invalid UTF-8, also outside the strings.
bool isUtf8(const QByteArray& data)
{
    // Stateless: the whole body is decoded in one call and nothing is held back for a later chunk;
    // the text is made only so that hasError can be read.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    return !utf8.hasError();
}

}  // namespace

// The running count grows by each list's size before its elements are visited. For example, a list
// of three lists of 400 elements counts 3, then 403, 803 and 1203, and fails at the third inner
// list when the limit is 1000. Texts at any depth go through checkText. Other kinds of value pass,
// and the first error found ends the walk.
std::optional<Error> RequestChecks::checkValue(const Value& value, int maximumElements, int& elements)
{
    if (const auto text = value.toText())
        return checkText(*text);
    if (const auto list = value.toList()) {
        elements += int(list->size());
        if (elements > maximumElements)
            return Error(Error::Code::InvalidValue, QStringLiteral("A list holds more than %1 elements.").arg(maximumElements));
        for (const Value& element : *list) {
            if (auto invalid = checkValue(element, maximumElements, elements))
                return invalid;
        }
    }
    return std::nullopt;
}

// Both digests are computed before either result is used, so a wrong application identifier takes
// as long as a wrong key.
std::optional<Error> RequestChecks::checkClient(const ApiRequest& request)
{
    const bool application = sameHash(request.header("X-Tovra-Application-Id"), TOVRA_APPLICATION_ID_SHA256);
    const bool key = sameHash(request.header("X-Tovra-Client-Key"), TOVRA_CLIENT_KEY_SHA256);
    if (application && key)
        return std::nullopt;
    return Error(Error::Code::InvalidClientKey, QStringLiteral("The client key is not valid for this application."));
}

// The password is hashed as UTF-8, the same bytes the build's digest was made from.
bool RequestChecks::isAccountPassword(const QString& password)
{
    return sameHash(password.toUtf8(), TOVRA_ACCOUNT_PASSWORD_SHA256);
}

Error RequestChecks::tooLarge()
{
    return Error(Error::Code::RequestTooLarge, QStringLiteral("The request body is over 1 MB."));
}

// The size test comes before parsing, so a body over the limit is never parsed. A parse error,
// invalid UTF-8 and a top level that is an array or a scalar all give the same InvalidJson error.
std::optional<QJsonObject> RequestChecks::bodyObject(const ApiRequest& request, std::optional<Error>& error)
{
    const QByteArray body = request.body();
    if (body.size() > maximumBodySize) {
        error = tooLarge();
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = JsonReader::parse(body, &parseError);
    if (!isUtf8(body) || parseError.error != QJsonParseError::NoError || !document.isObject()) {
        error = Error(Error::Code::InvalidJson, QStringLiteral("The request body is not a JSON object in UTF-8."));
        return std::nullopt;
    }
    return document.object();
}

// Exactly one Authorization header is needed. The anchored pattern must cover the whole header:
// the scheme in any case, one or more spaces, then a token of SessionToken's shape, so "bearer
// <token>" with two spaces matches. Only the token's hash leaves this method.
std::optional<QByteArray> RequestChecks::sessionTokenHash(const ApiRequest& request)
{
    // The scheme in any case; two tokens would leave it open which one is meant.
    static const QRegularExpression bearer(
        QRegularExpression::anchoredPattern(QStringLiteral("(?i:bearer) +(%1)").arg(SessionToken::pattern())));
    if (request.headerCount("Authorization") != 1)
        return std::nullopt;
    const auto match = bearer.match(QString::fromLatin1(request.header("Authorization")));
    if (!match.hasMatch())
        return std::nullopt;
    return tokenHash(match.captured(1).toLatin1());
}

QByteArray RequestChecks::tokenHash(const QByteArray& token)
{
    return sha256(token);
}

// QMap walks the keys in sorted order, so the error returned belongs to the first failing key in
// that order; each value gets a list count of its own.
std::optional<Error> RequestChecks::checkValues(const QMap<QString, Value>& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (auto invalid = NameCheck::check(it.key(), Error::Code::InvalidKeyName))
            return invalid;
        if (auto invalid = checkValue(it.value()))
            return invalid;
    }
    return std::nullopt;
}

// Starts a fresh count, so separate calls never add up.
std::optional<Error> RequestChecks::checkValue(const Value& value, int maximumElements)
{
    int elements = 0;
    return checkValue(value, maximumElements, elements);
}

// An absent revision gives nothing and leaves error untouched. The range test runs before the
// cast, so the cast only sees values that fit in qint64. Comparing against the cast rejects
// fractions: 2.5 becomes 2, which differs. 9007199254740992 is 2^53.
std::optional<qint64> RequestChecks::revision(const QJsonObject& body, std::optional<Error>& error)
{
    const QJsonValue revision = body.value(QStringLiteral("revision"));
    if (revision.isUndefined())
        return std::nullopt;
    // A JSON number holds whole numbers exactly up to 2^53.
    const double number = revision.toDouble(-1);
    if (!revision.isDouble() || number < 1 || number > 9007199254740992.0 || number != double(qint64(number))) {
        error = Error(Error::Code::InvalidValue, QStringLiteral("\"revision\" must be a whole number from 1."));
        return std::nullopt;
    }
    return qint64(number);
}

// As revision: absent gives nothing with no error. A present value must be a string that
// ObjectId::isValid accepts.
std::optional<QString> RequestChecks::chosenObjectId(const QJsonObject& body, std::optional<Error>& error)
{
    const QJsonValue id = body.value(QStringLiteral("objectId"));
    if (id.isUndefined())
        return std::nullopt;
    if (!id.isString() || !ObjectId::isValid(id.toString())) {
        error = Error(Error::Code::InvalidValue, QStringLiteral("\"objectId\" must be 10 to 32 letters and digits."));
        return std::nullopt;
    }
    return id.toString();
}

std::optional<Error> RequestChecks::checkText(const QString& text)
{
    // isValidUtf16 is false for a lone high or low surrogate.
    if (text.contains(QChar(0)) || !text.isValidUtf16())
        return Error(Error::Code::InvalidValue, QStringLiteral("A text holds U+0000 or an unpaired surrogate."));
    return std::nullopt;
}

// Only the class named exactly "Meeting" is bounded, and the bound is inclusive: 262144 bytes
// pass, 262145 fail.
std::optional<Error> RequestChecks::checkStoredSize(const QString& className, const QByteArray& values)
{
    // Others read a meeting, so its size is bounded; other objects only their creator reads.
    if (className != QLatin1String("Meeting") || values.size() <= maximumMeetingValues)
        return std::nullopt;
    return Error(Error::Code::InvalidValue, QStringLiteral("A meeting's values come to more than 256 KB."));
}

}  // namespace server
