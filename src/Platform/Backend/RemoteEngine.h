#pragma once

#include "Platform/Backend/Engine.h"

#include <QJsonObject>
#include <QMutex>
#include <QUrl>

#include <atomic>

#include <memory>

namespace backend {

class NetworkThread;

// The engine over a tovra-server (JSON over HTTP, docs/backend-api.md). Every call waits, bounded by its step,
// for its answer on a thread of the engine's own; a failure to reach the server is a StoreUnavailable error, and
// after one the calls fail at once until a retry gets through. The session token is held in memory only.
class RemoteEngine : public Engine {
public:
    RemoteEngine(const QUrl& address, const QString& applicationId, const QString& clientKey);
    ~RemoteEngine() override;

    // An http or https URL with a host.
    static bool isUsableAddress(const QUrl& address);

    std::optional<Error> saveObject(StoredObject& object) override;
    std::optional<Error> createObject(StoredObject& object) override;
    std::optional<Error> deleteObject(const QString& className, const QString& objectId) override;
    std::optional<StoredObject> fetchObject(const QString& className, const QString& objectId,
                                            std::optional<Error>& error) override;
    bool findObjects(const QString& className, const QList<Query::Constraint>& constraints,
                     const std::optional<QString>& orderKey, const FoundObjects& found,
                     std::optional<Error>& error) override;

    std::optional<Error> signUp(const QString& username, const QString& password) override;
    std::optional<Error> logIn(const QString& username, const QString& password) override;
    void logOut() override;
    std::optional<QString> currentUsername() override;

    bool isReachable() const override;
    bool failedToReach(const Error& error) const override;
    std::optional<Error> probe() override;
    bool actsAsSignedInUser() const override;

private:
    struct Answer {
        std::optional<Error> error;
        QJsonObject body;
    };
    enum class Session { Without, With };

    struct Text {
        std::optional<Error> error;
        QByteArray body;  // of a successful answer
    };

    Answer call(const QByteArray& method, const QString& path, const std::optional<QJsonObject>& body,
                Session session = Session::Without);
    // As call, with a successful answer's body left unread.
    Text callForText(const QByteArray& method, const QString& path, const std::optional<QJsonObject>& body,
                     Session session);
    std::optional<Error> startSession(const QString& path, const QString& username, const QString& password);
    QByteArray sessionToken() const;
    void endSession();

    QUrl m_address;
    QByteArray m_applicationId;
    QByteArray m_clientKey;
    std::unique_ptr<NetworkThread> m_network;
    mutable QMutex m_sessionMutex;
    QByteArray m_sessionToken;
    QString m_sessionUsername;
    std::atomic<bool> m_unreachable{false};
};

}  // namespace backend
