#pragma once

#include "navigation/navigator.h"

namespace kivo::test {

// Hands a screen's navigation to whichever navigator the test has installed (a RecordingNavigator, a
// router); nothing happens while none is.
class FrontNavigator : public Navigator {
public:
    void go(const QString &path, const QVariant &extra) override {
        if (Navigator *navigator = Navigator::current())
            navigator->go(path, extra);
    }
    QString currentPath() const override {
        const Navigator *navigator = Navigator::current();
        return navigator ? navigator->currentPath() : QString();
    }
    bool hasContext() const override {
        const Navigator *navigator = Navigator::current();
        return navigator && navigator->hasContext();
    }
    QString currentLocation() const override {
        const Navigator *navigator = Navigator::current();
        return navigator ? navigator->currentLocation() : QString();
    }
    QVariant currentExtra() const override {
        const Navigator *navigator = Navigator::current();
        return navigator ? navigator->currentExtra() : QVariant();
    }
    bool canPop() const override {
        const Navigator *navigator = Navigator::current();
        return navigator && navigator->canPop();
    }
    void pop() override {
        if (Navigator *navigator = Navigator::current())
            navigator->pop();
    }
};

} // namespace kivo::test
