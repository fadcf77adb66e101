#pragma once

#include "services/api_exception.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <functional>

namespace kivo {

// A page request, sent as the query of paged GET requests.
struct PaginationParams {
    int currentPage = 1;
    int pageSize = 10;

    QJsonObject toJson() const {
        return {{QStringLiteral("currentPage"), currentPage}, {QStringLiteral("pageSize"), pageSize}};
    }
};

// One page of a list reply; isNested is true while further pages exist.
template <typename T> struct PaginationResult {
    QList<T> list;
    bool isNested = false;
    int totalPages = 0;

    static PaginationResult fromJson(const QJsonObject &json, const std::function<T(const QJsonObject &)> &convert) {
        PaginationResult result;
        const auto list = json.value(QStringLiteral("list"));
        if (list.isArray()) {
            for (const auto &item : list.toArray()) {
                if (!item.isObject())
                    throw JsonError(QStringLiteral("list 的元素不是对象"));
                result.list.append(convert(item.toObject()));
            }
        }
        const auto nested = json.value(QStringLiteral("isNested"));
        if (!nested.isUndefined() && !nested.isNull() && !nested.isBool())
            throw JsonError(QStringLiteral("isNested 不是布尔值"));
        result.isNested = nested.toBool(false);
        const auto totalCount = json.value(QStringLiteral("totalCount"));
        if (!totalCount.isUndefined() && !totalCount.isNull() && !isInteger(totalCount))
            throw JsonError(QStringLiteral("totalCount 不是整数"));
        const auto totalPages = json.value(QStringLiteral("totalPages"));
        if (!totalPages.isUndefined() && !totalPages.isNull() && !isInteger(totalPages))
            throw JsonError(QStringLiteral("totalPages 不是整数"));
        result.totalPages = totalPages.toInt(0);
        return result;
    }

private:
    static bool isInteger(const QJsonValue &v) { return v.isDouble() && v.toDouble() == double(v.toInteger()); }
};

} // namespace kivo
