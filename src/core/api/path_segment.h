#pragma once

#include <QString>

namespace kivo {

class ApiService;

// An id as one percent-encoded path segment, so "/", "?", "#", "%" and blanks cannot reroute a request.
// "." and ".." cannot be one segment (URL parsers fold them into the path, encoded or not): this form throws
// ApiException for them without a toast; the ApiService form refuses them as a failed request fails.
QString pathSegment(const QString &id);
QString pathSegment(ApiService &api, const QString &id);

} // namespace kivo
