#pragma once

#include <QJsonValue>
#include <QString>

namespace kivo {
class ApiService;
}

namespace kivo::channel_request {

// A value as one percent-encoded path segment, so "/", "?", "%" and blanks cannot reroute the request.
// "." and ".." cannot be one segment (URL parsers fold them into the path): `api` fails the request
// with `refusal` without sending it, as it fails any request.
QString segment(ApiService &api, const QString &value, const QString &refusal = QStringLiteral("参数无效"));

// The code of an invitation link ("https://host/invite/CODE"), or the text unchanged when it is no link.
QString inviteCodeOf(const QString &codeLinkOrNumber);

// ApiService answers true for an envelope without a body.
bool noBody(const QJsonValue &body);

} // namespace kivo::channel_request
