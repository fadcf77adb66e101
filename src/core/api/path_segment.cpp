#include "api/path_segment.h"

#include "services/api_exception.h"
#include "services/api_service.h"

#include <QUrl>

namespace kivo {

namespace {
const QString kNoSegmentText = QStringLiteral("参数无效");

bool isDotSegment(const QString &id) { return id == QLatin1String(".") || id == QLatin1String(".."); }
} // namespace

QString pathSegment(const QString &id) {
    if (isDotSegment(id))
        throw ApiException(kNoSegmentText);
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString pathSegment(ApiService &api, const QString &id) {
    if (isDotSegment(id))
        api.refuse(kNoSegmentText);
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace kivo
