#include "api/channel/channel_request.h"

#include "services/api_service.h"

#include <QUrl>

namespace kivo::channel_request {

QString segment(ApiService &api, const QString &value, const QString &refusal) {
    if (value == QLatin1String(".") || value == QLatin1String(".."))
        api.refuse(refusal);
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

namespace {

bool isWebLink(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

QString inviteCodeOf(const QString &codeLinkOrNumber) {
    QUrl url(codeLinkOrNumber, QUrl::StrictMode);
    // The short form of a link leaves out the scheme ("host/invite/CODE"); a code never holds a "/".
    if (!isWebLink(url) && !codeLinkOrNumber.contains(QStringLiteral("://")) &&
        codeLinkOrNumber.contains(QLatin1Char('/')))
        url = QUrl(QStringLiteral("https://") + codeLinkOrNumber, QUrl::StrictMode);
    if (!isWebLink(url))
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
