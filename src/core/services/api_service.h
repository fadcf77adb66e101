#pragma once

#include <QJsonDocument>
#include <QJsonValue>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

class QNetworkReply;
struct QJsonParseError;

namespace kivo {

class SessionAccess;

// Query parameters in the caller's order; every value travels as its text form ("null" for null).
using QueryParams = QList<std::pair<QString, QVariant>>;

// The one REST client: joins paths to the base URL, unwraps the reply envelope, toasts failures
// (unless silent or quiet) and rethrows them to the caller.
class ApiService : public QObject {
    Q_OBJECT
public:
    explicit ApiService(QString baseUrl, QObject *parent = nullptr);
    ~ApiService() override;

    // The same client for work the user did not start (polls, refreshes after a push, start-up
    // lookups): its failures reach the caller without a toast. A 401 still signs out. API clients
    // are built over it as over the client itself; it lives as long as the client.
    ApiService &quiet() { return *m_loud.m_quiet; }
    bool isQuiet() const { return &m_loud != this; }

    // Fails every request still running (with the closing flag, so without toasts); new ones still go out.
    // The owner calls it while the requests' callers are still alive.
    void close();

    QCoro::Task<QJsonValue> get(QString path, std::optional<QueryParams> queryParams = std::nullopt);
    QCoro::Task<QJsonValue> post(QString path, std::optional<QJsonValue> body = std::nullopt);
    // Fails a request that cannot be sent as a failed request fails: the toast (unless quiet), then
    // ApiException(message).
    [[noreturn]] void refuse(const QString &message);

    // The server refused the session outside a request (the WebSocket's handshake) for `token`: ends it as a
    // 401 on a request nobody started does, unless that session has already ended.
    void sessionRefused(const QString &token);
    // What the member is told when the session ends without having asked for it.
    static QString sessionExpiredText();

    const QString &baseUrl() const { return m_loud.m_baseUrl; }
    void setBaseUrl(const QString &baseUrl) { m_loud.m_baseUrl = baseUrl; }
    void setSession(SessionAccess *session) { m_loud.m_session = session; }
    SessionAccess *session() const { return m_loud.m_session; }
    void setTimeoutMs(int ms) { m_loud.m_timeoutMs = ms; }

    // How replies are read. A reply longer than `maxBytes` fails as its bytes arrive, before it fills memory;
    // one of at least `workerParseBytes` is parsed on a worker thread, so the window keeps turning meanwhile.
    struct ReplyReading {
        qint64 maxBytes = 32LL * 1024 * 1024;
        qint64 workerParseBytes = 256LL * 1024;
        // Text to JSON; none: JsonText::parse. Runs on the worker for large replies.
        std::function<QJsonDocument(const QByteArray &, QJsonParseError *)> parser;
    };
    void setReplyReading(ReplyReading reading) { m_loud.m_reading = std::move(reading); }
    // The failure of a reply longer than the bound.
    static QString replyTooLargeText();
    QNetworkAccessManager &network() { return *m_loud.m_network; }

    // Unwraps an envelope; exposed for the clients that build their own requests.
    static QJsonValue unwrapEnvelope(const QByteArray &replyBody, int *statusOut = nullptr);
    // As unwrapEnvelope, but a success without a body gives null instead of true.
    static QJsonValue envelopeBody(const QByteArray &replyBody, int *statusOut = nullptr);
    // As envelopeBody, for a reply already parsed (`parseError` from the parse).
    static QJsonValue envelopeBody(const QJsonDocument &doc, const QJsonParseError &parseError,
                                   int *statusOut = nullptr);
    // The text form of a query value as the server expects it.
    static QString queryValueText(const QVariant &value);
    // The URL query text of the parameters, every key and value percent-encoded.
    static QString encodedQuery(const QueryParams &params);

    static constexpr int kDefaultTimeoutMs = 30000;

signals:
    // The server refused the session (status 401) and the sign-out has started; emitted before the
    // request fails to its caller. Where the user goes is the app's decision.
    void sessionExpired();

private:
    // The quiet view of `loud`: it holds no state of its own.
    struct QuietView {};
    ApiService(ApiService &loud, QuietView);

    // What a request went out with: its authorisation header and whether a sign-out was under way.
    struct SentWith {
        QByteArray authorization;
        bool duringSignOut = false;
    };
    QByteArray authorization() const;
    QNetworkRequest makeRequest(const QUrl &url);
    // True when the session the request was sent for has ended since: its failure is not shown.
    bool outlived(const SentWith &sent) const;
    QCoro::Task<QJsonValue> sendGet(QString path, std::optional<QueryParams> queryParams, bool quiet);
    QCoro::Task<QJsonValue> sendPost(QString path, std::optional<QJsonValue> body, bool quiet);
    QCoro::Task<QJsonValue> send(QNetworkReply *reply, bool quiet);
    // `notice`: a 401 here tells the member the session expired (the request shows no failure of its own).
    QJsonValue handleResponse(const QJsonDocument &doc, QJsonParseError parseError, bool stale, bool notice);
    // Ends the refused session; `notice` is shown unless the refused request shows its own failure.
    void expireSession(bool notice);
    void handleError(const std::exception &error, bool quiet);

    // The client whose state both views share: this one, or the one a quiet view belongs to.
    ApiService &m_loud;
    std::unique_ptr<ApiService> m_quiet;
    QString m_baseUrl;
    SessionAccess *m_session = nullptr;
    int m_timeoutMs = kDefaultTimeoutMs;
    ReplyReading m_reading;
    class WorkerParse;
    QList<WorkerParse *> m_parses; // running on the worker; close() ends their waits
    bool m_closing = false;
    QNetworkAccessManager *m_network = nullptr;
};

// Reads a network reply that has finished; throws NetworkError for transport failures and timeouts.
QByteArray readFinishedReply(QNetworkReply *reply);

} // namespace kivo
