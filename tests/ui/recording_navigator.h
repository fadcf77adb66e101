#pragma once

#include "navigation/navigator.h"

#include <QStringList>
#include <QVariantList>
#include <functional>

namespace kivo::test {

// Records navigations; installs itself for its lifetime.
class RecordingNavigator : public Navigator {
public:
    RecordingNavigator() : m_previous(Navigator::current()) { Navigator::install(this); }
    ~RecordingNavigator() override { Navigator::install(m_previous); }
    void go(const QString &path, const QVariant &) override {
        paths.append(path);
        if (onGo)
            onGo(path);
    }
    QString currentPath() const override { return paths.isEmpty() ? QString() : paths.last(); }
    bool hasContext() const override { return context; }
    QStringList paths;
    bool context = true;
    std::function<void(const QString &)> onGo;

private:
    Navigator *m_previous;
};

// Records navigations with their extra values; installs itself for its lifetime.
class ExtraNavigator : public RecordingNavigator {
public:
    void go(const QString &path, const QVariant &extra) override {
        extras.append(extra);
        RecordingNavigator::go(path, extra);
    }
    QVariantList extras;
};

} // namespace kivo::test
