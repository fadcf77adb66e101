#pragma once

#include "models/pagination.h"
#include "services/api_service.h"

namespace kivo {

// The query of a paged GET.
inline QueryParams pageQuery(const PaginationParams &params) {
    return {{QStringLiteral("currentPage"), params.currentPage}, {QStringLiteral("pageSize"), params.pageSize}};
}

} // namespace kivo
