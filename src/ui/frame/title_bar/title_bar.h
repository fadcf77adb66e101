#pragma once

#include "pages/store/store_services.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QAbstractButton;
class QAbstractNativeEventFilter;

namespace kivo {

class WindowButtons;

// The signed-in frame's replacement of the system caption: a drag area, the redeem-code, store and
// settings shortcuts, and the window buttons.
class TitleBar : public QWidget {
    Q_OBJECT
public:
    explicit TitleBar(StoreServices store, QWidget *parent = nullptr);
    ~TitleBar() override;

    static constexpr int kHeight = 32;

    QWidget *dragArea() const { return m_dragArea; }
    QAbstractButton *cdkButton() const { return m_cdk; }
    QAbstractButton *storeButton() const { return m_store; }
    QAbstractButton *settingsButton() const { return m_settings; }
    WindowButtons *windowButtons() const { return m_windowButtons; }

    void openCdkDialog();
    // To the store, remembering where to come back to; nothing on the store itself.
    void openStore();
    // The frame opens the settings overlay: it holds the services the settings pages use.
    void openSettings();

signals:
    void settingsRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_dragArea = nullptr;
    QAbstractButton *m_cdk = nullptr;
    QAbstractButton *m_store = nullptr;
    QAbstractButton *m_settings = nullptr;
    WindowButtons *m_windowButtons = nullptr;
    StoreServices m_storeServices;
    std::unique_ptr<QAbstractNativeEventFilter> m_hitTest; // Windows only
};

} // namespace kivo
