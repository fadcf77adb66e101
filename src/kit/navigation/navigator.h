#pragma once

#include <QString>
#include <QVariant>

namespace kivo {

// Navigation for code outside a screen; the router installs itself here.
class Navigator {
public:
    virtual ~Navigator() = default;
    virtual void go(const QString &path, const QVariant &extra = {}) = 0;
    virtual QString currentPath() const = 0;
    virtual bool hasContext() const = 0;
    // The location shown with its query, and the extra value it was opened with.
    virtual QString currentLocation() const { return currentPath(); }
    virtual QVariant currentExtra() const { return {}; }
    // Back to the page below the current one, when there is one.
    virtual bool canPop() const { return false; }
    virtual void pop() {}

    static void install(Navigator *navigator);
    static Navigator *current();
};

} // namespace kivo
