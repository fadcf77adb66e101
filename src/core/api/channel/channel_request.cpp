#include "api/channel/channel_request.h"

#include "services/api_exception.h"
#include "services/toasts.h"

#include <QUrl>

namespace kivo::channel_request {

QString segment(const QString &value, const QString &refusal) {
    if (value == QLatin1String(".") || value == QLatin1String("..")) {
        Toasts::showError(refusal);
        throw ApiException(refusal);
    }
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString inviteCodeOf(const QString &codeLinkOrNumber) {
    const QUrl url(codeLinkOrNumber, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return codeLinkOrNumber;
    // Split before decoding, so an encoded "/" stays inside its segment.
    const QStringList parts = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const qsizetype at = parts.lastIndexOf(QStringLiteral("invite"));
    if (at < 0 || at + 1 >= parts.size())
        return codeLinkOrNumber;
    return QUrl::fromPercentEncoding(parts.at(at + 1).toLatin1());
}

bool noBody(const QJsonValue &body) { return body.isNull() || body.isUndefined() || body.isBool(); }

} // namespace kivo::channel_request
