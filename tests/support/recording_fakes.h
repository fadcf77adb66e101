#pragma once

#include "services/session_access.h"
#include "services/toasts.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

namespace kivo::test {

// Collects toasts instead of showing them; installs itself for its lifetime.
class RecordingToasts : public ToastSink {
public:
    RecordingToasts() : m_previous(Toasts::sink()) { Toasts::installSink(this); }
    ~RecordingToasts() override { Toasts::installSink(m_previous); }
    void showToast(ToastType type, const QString &text) override { toasts.append({type, text}); }
    QStringList texts(ToastType type) const {
        QStringList out;
        for (const auto &[t, text] : toasts)
            if (t == type)
                out.append(text);
        return out;
    }
    QList<QPair<ToastType, QString>> toasts;

private:
    ToastSink *m_previous;
};

// A session with a fixed token that counts sign-outs.
class FakeSession : public SessionAccess {
public:
    std::optional<QString> token() override { return storedToken; }
    void startLogout() override {
        ++logouts;
        if (onLogout)
            onLogout();
    }
    std::optional<QString> storedToken;
    int logouts = 0;
    std::function<void()> onLogout;
};

} // namespace kivo::test
