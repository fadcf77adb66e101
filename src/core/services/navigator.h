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

    static void install(Navigator *navigator);
    static Navigator *current();
};

} // namespace kivo
