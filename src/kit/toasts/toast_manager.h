#pragma once

#include "services/toasts.h"
#include "toasts/toaster.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace kivo {

class OverlayHost;
class ToastWidget;

// The one toast host: toasts stack from the bottom-right corner of the overlay host, newest lowest,
// slide and fade in over 300 ms and leave after 3 s. Screens reach it as their Toaster; the core's
// Toasts front forwards to it once installed.
class ToastManager : public QObject, public Toaster {
    Q_OBJECT
public:
    explicit ToastManager(QObject *parent = nullptr);
    ~ToastManager() override;

    // Called by the root application once its overlay host exists; installs the core Toasts front.
    void init(OverlayHost *host);
    void showToast(ToastType type, const QString &text) override;

    // Tests shorten the animation and the life of a toast.
    void setTimings(int animationMs, int lifeMs);

    QList<ToastWidget *> toasts() const; // newest first

    // The least height of a toast's slot; a taller toast takes its own height.
    static constexpr int kToastHeight = 60;
    static constexpr int kSpacing = 1;
    static constexpr int kMargin = 16;

private:
    void updatePositions();
    int bottomReserve() const;
    void startExit(ToastWidget *toast);
    void remove(ToastWidget *toast);

    QPointer<OverlayHost> m_host;
    QList<QPointer<ToastWidget>> m_toasts;
    int m_animationMs = 300;
    int m_lifeMs = 3000;
};

} // namespace kivo
