#pragma once

#include <QJsonValue>
#include <QString>

namespace kivo::channel_request {

// A value as one percent-encoded path segment, so "/", "?", "%" and blanks cannot reroute the request.
// "." and ".." cannot be one segment (URL parsers fold them into the path): the error toast shows
// `refusal` and ApiException is thrown without sending.
QString segment(const QString &value, const QString &refusal = QStringLiteral("参数无效"));

// The code of an invitation link ("https://host/invite/CODE"), or the text unchanged when it is no link.
QString inviteCodeOf(const QString &codeLinkOrNumber);

// ApiService answers true for an envelope without a body.
bool noBody(const QJsonValue &body);

} // namespace kivo::channel_request
