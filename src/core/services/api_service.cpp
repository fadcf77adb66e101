#include "services/api_service.h"

#include "services/api_exception.h"
#include "services/session_access.h"
#include "services/toasts.h"
#include "utils/checked_number.h"
#include "utils/json_reader.h"
#include "utils/json_text.h"
#include "utils/reply_wait.h"

#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkReply>
#include <QPromise>
#include <QThreadPool>
#include <coroutine>

namespace kivo {

namespace {

// A reply's body as it arrives, up to a bound: past it the reply is aborted and what came is dropped.
struct BoundedBody {
    QByteArray bytes;
    qint64 bound = 0;
    bool tooLarge = false;

    void refuse(QNetworkReply *reply) {
        if (tooLarge)
            return;
        tooLarge = true;
        bytes = QByteArray();
        // Queued: aborting finishes the reply, which would resume its awaiter inside this reply's own signal.
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }
    void take(QNetworkReply *reply) {
        if (tooLarge)
            return;
        if (reply->bytesAvailable() > bound - bytes.size())
            return refuse(reply);
        bytes += reply->readAll();
    }
};

// What the network stack may hold for a reply that is not being read. Unbounded by default, it would take in
// whatever a server sends between a refusal and the abort that follows it a turn later.
constexpr qint64 kReadBufferBytes = 1024 * 1024;

// Reads `reply` into a bounded body as its bytes arrive; a length announced past the bound is refused at once.
// Once refused, nothing more is read, so the full read buffer stops the transfer until the abort lands.
std::shared_ptr<BoundedBody> readBounded(QNetworkReply *reply, qint64 bound) {
    auto body = std::make_shared<BoundedBody>();
    body->bound = bound;
    reply->setReadBufferSize(kReadBufferBytes);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [body, reply] {
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > body->bound)
            body->refuse(reply);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [body, reply] { body->take(reply); });
    return body;
}

} // namespace

// One reply parsed on a worker thread; its awaiter resumes on the thread that made it, when the parse ends or
// the client closes.
class ApiService::WorkerParse : public QObject {
public:
    using Parser = std::function<QJsonDocument(const QByteArray &, QJsonParseError *)>;
    struct Parsed {
        QJsonDocument doc;
        QJsonParseError error{};
    };

    // `resume` runs the waiter on as the request's owner's work.
    WorkerParse(QByteArray body, Parser parser, std::function<void(std::coroutine_handle<>)> resume)
        : m_resume(std::move(resume)) {
        auto promise = std::make_shared<QPromise<Parsed>>();
        m_watcher.setFuture(promise->future());
        connect(&m_watcher, &QFutureWatcherBase::finished, this, [this] { settle(); });
        promise->start();
        QThreadPool::globalInstance()->start([promise, body = std::move(body), parser = std::move(parser)]() mutable {
            Parsed parsed;
            parsed.doc = parser(body, &parsed.error);
            body = QByteArray();
            promise->addResult(std::move(parsed));
            promise->finish();
        });
    }

    void settle() {
        if (m_settled)
            return;
        m_settled = true;
        if (m_waiter)
            m_resume(std::exchange(m_waiter, {}));
    }
    // Empty when the client closed first.
    std::optional<Parsed> result() const {
        if (!m_watcher.isFinished() || m_watcher.future().resultCount() < 1)
            return std::nullopt;
        return m_watcher.future().result();
    }

    struct Wait {
        WorkerParse *parse;
        bool await_ready() const noexcept { return parse->m_settled; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { parse->m_waiter = waiter; }
        void await_resume() const noexcept {}
    };
    Wait settled() { return Wait{this}; }

private:
    QFutureWatcher<Parsed> m_watcher;
    std::function<void(std::coroutine_handle<>)> m_resume;
    std::coroutine_handle<> m_waiter;
    bool m_settled = false;
};

ApiService::ApiService(QString baseUrl, QObject *parent)
    : QObject(parent), m_loud(*this), m_quiet(new ApiService(*this, QuietView{})), m_baseUrl(std::move(baseUrl)),
      m_network(new QNetworkAccessManager(this)) {}

ApiService::ApiService(ApiService &loud, QuietView) : m_loud(loud) {}

ApiService::~ApiService() {
    if (!isQuiet())
        close();
}

void ApiService::close() {
    // Requests still running fail now, so their callers finish instead of waiting forever on a reply
    // that goes with the network manager.
    m_loud.m_closing = true;
    // Parses still running end their waits too; their results are dropped.
    const QList<WorkerParse *> parses = m_loud.m_parses;
    for (WorkerParse *parse : parses)
        parse->settle();
    const auto replies = m_loud.m_network->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    for (auto *reply : replies)
        reply->abort();
}

QString ApiService::queryValueText(const QVariant &value) {
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double: {
        // A whole double is an integer on the wire (Qt's JSON cannot tell 2 from 2.0).
        const double d = value.toDouble();
        if (const auto whole = truncatedInt64(d); whole && static_cast<double>(*whole) == d)
            return QString::number(*whole);
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    default:
        return value.toString();
    }
}

QString ApiService::encodedQuery(const QueryParams &params) {
    // Every key and value fully percent-encoded: QUrlQuery leaves "+" as it is, and servers read
    // a raw "+" in a query as a blank.
    QByteArray text;
    for (const auto &[key, value] : params) {
        if (!text.isEmpty())
            text += '&';
        text += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(queryValueText(value));
    }
    return QString::fromLatin1(text);
}

QByteArray ApiService::authorization() const {
    if (m_session) {
        if (const auto token = m_session->token())
            return QByteArrayLiteral("Bearer ") + token->toUtf8();
    }
    return {};
}

QNetworkRequest ApiService::makeRequest(const QUrl &url) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (const QByteArray auth = authorization(); !auth.isEmpty())
        request.setRawHeader("Authorization", auth);
    request.setTransferTimeout(m_timeoutMs);
    return request;
}

bool ApiService::outlived(const SentWith &sent) const {
    // Sent while the session was ending, or with a token that is no longer the session's.
    return sent.duringSignOut || (!sent.authorization.isEmpty() && sent.authorization != authorization());
}

QCoro::Task<QJsonValue> ApiService::get(QString path, std::optional<QueryParams> queryParams) {
    return m_loud.sendGet(std::move(path), std::move(queryParams), isQuiet());
}

QCoro::Task<QJsonValue> ApiService::post(QString path, std::optional<QJsonValue> body) {
    return m_loud.sendPost(std::move(path), std::move(body), isQuiet());
}

void ApiService::refuse(const QString &message) {
    const ApiException refusal(message);
    m_loud.handleError(refusal, isQuiet());
    throw refusal;
}

QCoro::Task<QJsonValue> ApiService::sendGet(QString path, std::optional<QueryParams> queryParams, bool quiet) {
    QUrl url(m_baseUrl + path);
    if (queryParams)
        url.setQuery(encodedQuery(*queryParams), QUrl::StrictMode);
    const QNetworkRequest request = makeRequest(url);
    auto sending = send(m_network->get(request), quiet);
    co_return co_await sending;
}

QCoro::Task<QJsonValue> ApiService::sendPost(QString path, std::optional<QJsonValue> body, bool quiet) {
    const QUrl url(m_baseUrl + path);
    QByteArray payload = "{}";
    if (body) {
        if (body->isObject())
            payload = QJsonDocument(body->toObject()).toJson(QJsonDocument::Compact);
        else if (body->isArray())
            payload = QJsonDocument(body->toArray()).toJson(QJsonDocument::Compact);
        else
            payload = QJsonDocument(QJsonArray{*body}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    }
    const QNetworkRequest request = makeRequest(url);
    auto sending = send(m_network->post(request, payload), quiet);
    co_return co_await sending;
}

QByteArray readFinishedReply(QNetworkReply *reply) {
    const auto error = reply->error();
    // Any HTTP status is fine here: only the envelope decides. Transport errors are not.
    if (error != QNetworkReply::NoError && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull()) {
        if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
            throw NetworkError(QStringLiteral("网络请求超时"));
        throw NetworkError(QStringLiteral("网络连接失败: ") + reply->errorString());
    }
    return reply->readAll();
}

QCoro::Task<QJsonValue> ApiService::send(QNetworkReply *reply, bool quiet) {
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> guard(reply, [](QNetworkReply *r) { r->deleteLater(); });
    const SentWith sent{reply->request().rawHeader("Authorization"), m_session && m_session->isEnding()};
    const std::shared_ptr<BoundedBody> body = readBounded(reply, m_reading.maxBytes);
    ReplyWait waiting(reply);
    co_await waiting;
    // Decided before the reply is read: a 401 read below starts the sign-out, which voids the token.
    const bool stale = outlived(sent);
    try {
        // Aborted with the task that waited for it: nothing of it is read, and nobody is told.
        if (waiting.endedByOwner())
            throw NetworkError(QStringLiteral("请求已取消"));
        if (!body->tooLarge)
            body->take(reply);
        if (body->tooLarge)
            throw NetworkError(replyTooLargeText());
        QByteArray text = std::exchange(body->bytes, {}) + readFinishedReply(reply);
        using Parsed = WorkerParse::Parsed;
        const WorkerParse::Parser parser = m_reading.parser ? m_reading.parser : &JsonText::parse;
        Parsed parsed;
        if (text.size() < m_reading.workerParseBytes) {
            parsed.doc = parser(text, &parsed.error);
        } else {
            const auto resume = [&waiting](std::coroutine_handle<> frame) { waiting.resumeAsOwner(frame); };
            std::unique_ptr<WorkerParse, void (*)(WorkerParse *)> parse(
                new WorkerParse(std::move(text), parser, resume), [](WorkerParse *p) { p->deleteLater(); });
            m_parses.append(parse.get());
            co_await parse->settled();
            m_parses.removeOne(parse.get());
            std::optional<Parsed> result = parse->result();
            // Ended by close(): failed as a request aborted then is.
            if (!result)
                throw NetworkError(QStringLiteral("网络请求超时"));
            parsed = std::move(*result);
        }
        // A request that carried no token had no session to lose: it tells of no expiry.
        co_return handleResponse(parsed.doc, parsed.error, stale, quiet && !sent.authorization.isEmpty());
    } catch (const std::exception &e) {
        // A request aborted because the task that waited for it went concerns nobody.
        handleError(e, quiet || stale || waiting.endedByOwner());
        throw;
    }
}

QJsonValue ApiService::unwrapEnvelope(const QByteArray &replyBody, int *statusOut) {
    const QJsonValue body = envelopeBody(replyBody, statusOut);
    return body.isNull() ? QJsonValue(true) : body;
}

QJsonValue ApiService::envelopeBody(const QByteArray &replyBody, int *statusOut) {
    QJsonParseError parseError{};
    const auto doc = JsonText::parse(replyBody, &parseError);
    return envelopeBody(doc, parseError, statusOut);
}

QJsonValue ApiService::envelopeBody(const QJsonDocument &doc, const QJsonParseError &parseError, int *statusOut) {
    if (parseError.error != QJsonParseError::NoError)
        throw JsonError(QStringLiteral("响应解析失败: ") + parseError.errorString());
    if (!doc.isObject())
        throw JsonError(QStringLiteral("响应格式错误: 不是JSON对象"));
    const auto envelope = doc.object();
    const auto status = envelope.value(QStringLiteral("status"));
    if (!json::isInteger(status))
        throw JsonError(QStringLiteral("响应格式错误: status 不是整数"));
    const auto message = envelope.value(QStringLiteral("message"));
    if (!message.isString())
        throw JsonError(QStringLiteral("响应格式错误: message 不是文本"));
    const int code = status.toInt();
    if (statusOut)
        *statusOut = code;
    if (code == 200) {
        const auto body = envelope.value(QStringLiteral("body"));
        return body.isUndefined() ? QJsonValue() : body;
    }
    ApiException exception(message.toString(), code);
    if (code == 501)
        throw exception.noShowError();
    throw exception;
}

QJsonValue ApiService::handleResponse(const QJsonDocument &doc, QJsonParseError parseError, bool stale, bool notice) {
    int status = 0;
    try {
        const QJsonValue body = envelopeBody(doc, parseError, &status);
        return body.isNull() ? QJsonValue(true) : body;
    } catch (const ApiException &) {
        // A refusal of a session that has already ended says nothing about the current one. A request the
        // member started shows the server's own words; otherwise the member is told here, once.
        if (status == 401 && !stale)
            expireSession(notice);
        throw;
    }
}

QString ApiService::replyTooLargeText() { return QStringLiteral("服务器返回的数据过大"); }

QString ApiService::sessionExpiredText() { return QStringLiteral("登录已过期，请重新登录"); }

void ApiService::sessionRefused(const QString &token) {
    // The session ending (or ended, or replaced) no longer sends this token: nothing more to end.
    if (!m_loud.m_session || m_loud.authorization() != QByteArrayLiteral("Bearer ") + token.toUtf8())
        return;
    m_loud.expireSession(true);
}

void ApiService::expireSession(bool notice) {
    if (m_session)
        m_session->startLogout();
    if (notice && !m_closing)
        Toasts::showError(sessionExpiredText());
    emit sessionExpired();
}

void ApiService::handleError(const std::exception &error, bool quiet) {
    if (m_closing || quiet)
        return;
    if (const auto *api = dynamic_cast<const ApiException *>(&error); api && api->isSilent())
        return;
    Toasts::showError(errorText(error));
}

} // namespace kivo
