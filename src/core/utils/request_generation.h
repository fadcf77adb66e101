#pragma once

#include <QtGlobal>

namespace kivo {

// Stale-reply guard: take a ticket before a request, apply the reply only if it is still current.
class RequestGeneration {
public:
    quint64 next() { return ++m_current; }
    bool isCurrent(quint64 ticket) const { return ticket == m_current; }
    quint64 current() const { return m_current; }
    void invalidate() { ++m_current; }

private:
    quint64 m_current = 0;
};

} // namespace kivo
