#pragma once

#include "models/pagination.h"
#include "utils/request_generation.h"

#include <QList>
#include <optional>

namespace kivo {

// The paging state of a record table. A page counts as loaded only when its request succeeded, so
// a failed page is asked for again at the next bottom signal; a reply to an older request (the
// filter changed meanwhile) is dropped.
template <typename T> class RecordList {
public:
    struct Request {
        quint64 ticket;
        int page;
        bool append;
    };

    // The first page anew (a reload), dropping what an older request brings.
    Request first() {
        m_loading = true;
        m_failed = false;
        return {m_generation.next(), 1, false};
    }
    // The next page, or nothing while a page loads or when no more exist.
    std::optional<Request> next() {
        if (m_loading || !m_hasMore)
            return std::nullopt;
        m_loading = true;
        m_failed = false;
        return Request{m_generation.next(), m_loadedPage + 1, true};
    }
    void clear() {
        m_records.clear();
        m_loadedPage = 0;
        m_hasMore = true;
        m_failed = false;
    }
    // False when the reply is stale and must be dropped.
    bool succeeded(const Request &request, const PaginationResult<T> &page) {
        if (!m_generation.isCurrent(request.ticket))
            return false;
        if (request.append)
            m_records.append(page.list);
        else
            m_records = page.list;
        m_loadedPage = request.page;
        m_hasMore = page.isNested;
        m_loading = false;
        return true;
    }
    bool failed(const Request &request) {
        if (!m_generation.isCurrent(request.ticket))
            return false;
        m_loading = false;
        m_failed = true;
        return true;
    }

    // The reply to a request, none when it failed: where the records it brought start (a first page
    // starts at 0; a failure brings none), or nothing when the reply is stale and must be dropped.
    std::optional<qsizetype> apply(const Request &request, const std::optional<PaginationResult<T>> &page) {
        const qsizetype from = request.append ? m_records.size() : 0;
        if (!(page ? succeeded(request, *page) : failed(request)))
            return std::nullopt;
        return page ? from : m_records.size();
    }

    const QList<T> &records() const { return m_records; }
    bool isLoading() const { return m_loading; }
    bool hasMore() const { return m_hasMore; }
    int loadedPage() const { return m_loadedPage; }
    // The first page was asked for and failed: there is nothing to show, and nothing known to be missing.
    bool firstPageFailed() const { return m_failed && m_loadedPage == 0; }

private:
    RequestGeneration m_generation;
    QList<T> m_records;
    int m_loadedPage = 0;
    bool m_hasMore = true;
    bool m_loading = false;
    bool m_failed = false;
};

} // namespace kivo
