#include "frame/title_bar/title_bar.h"

#include "controls/key_press.h"
#include "frame/title_bar/window_buttons.h"
#include "navigation/navigator.h"
#include "pages/store/cdk_page.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/shell_colors.h"
#include "theme/tokens/status_colors.h"
#include "tooltips/custom_tooltip.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#ifdef Q_OS_WIN
#include "app/main_window.h"
#include "platform/win32/win32_hit_test.h"

#include <windows.h>
#include <windowsx.h>
#endif

namespace kivo {

namespace {

// Moves the window when dragged and maximises or restores it on a double click.
class DragArea : public QWidget {
public:
    explicit DragArea(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("titleBarDragArea"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override {
        m_armed = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent *event) override {
        // The move starts on the first motion, so a double click still reaches this widget.
        if (!m_armed || !(event->buttons() & Qt::LeftButton))
            return;
        m_armed = false;
        if (QWindow *handle = window()->windowHandle())
            handle->startSystemMove();
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_armed = false; }
    void mouseDoubleClickEvent(QMouseEvent *event) override {
        m_armed = false;
        if (event->button() == Qt::LeftButton)
            WindowButtons::toggleMaximized(window());
    }

private:
    bool m_armed = false;
};

// A glyph button of the shortcuts, in the theme's text colour with a soft hover disc.
class ShortcutButton : public QAbstractButton {
public:
    ShortcutButton(const QString &glyph, int glyphSize, int areaSize, const QString &tooltip, QWidget *parent)
        : QAbstractButton(parent), m_glyph(glyph), m_glyphSize(glyphSize) {
        setFixedSize(areaSize, qMin(areaSize, TitleBar::kHeight));
        setAccessibleName(tooltip);
        new CustomTooltip(tooltip, this, false, QPoint(0, 16));
        setCursor(Qt::PointingHandCursor);
        pressOnKeys(this);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || isDown()) {
            QColor disc = ThemeHelper::hoverColor();
            if (isDown())
                disc = ThemeHelper::selectedColor();
            const qreal side = qMin(width(), height()) - 4;
            p.setPen(Qt::NoPen);
            p.setBrush(disc);
            p.drawEllipse(QRectF((width() - side) / 2, (height() - side) / 2, side, side));
        }
        const QRectF glyph((width() - m_glyphSize) / 2.0, (height() - m_glyphSize) / 2.0, m_glyphSize, m_glyphSize);
        IconFont::paint(p, glyph, m_glyph, ThemeHelper::textColor());
    }

private:
    QString m_glyph;
    int m_glyphSize;
};

class VerticalDivider : public QWidget {
public:
    explicit VerticalDivider(QWidget *parent) : QWidget(parent) { setFixedSize(1 + 2 * 8, 14); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(QRect(8, 0, 1, height()), ThemeHelper::dividerColor());
    }
};

#ifdef Q_OS_WIN
// Forwards the system's hit test of the frameless window to the Windows layer, which makes the edges
// resize borders, the drag area the caption (moving, snapping, double click) and the maximise button
// the system's own (snap layouts).
class CaptionHitTest final : public QAbstractNativeEventFilter {
public:
    explicit CaptionHitTest(TitleBar *bar) : m_bar(bar) {}

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *result) override {
        if (type != "windows_generic_MSG" || !m_bar)
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        QWidget *window = m_bar->window();
        if (msg->hwnd != reinterpret_cast<HWND>(window->internalWinId()))
            return false;
        CaptionButton *maximize = m_bar->windowButtons()->maximizeButton();
        switch (msg->message) {
        case WM_NCHITTEST: {
            POINT pt{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
            ScreenToClient(msg->hwnd, &pt);
            const qreal dpr = window->devicePixelRatioF();
            QWidget *hit = window->childAt(QPointF(pt.x / dpr, pt.y / dpr).toPoint());
            using namespace platform::win32;
            const PointerTarget target = hit == m_bar->dragArea() ? PointerTarget::dragArea
                                         : hit == maximize        ? PointerTarget::maximizeButton
                                                                  : PointerTarget::other;
            const WindowFrame frame{qRound(window->width() * dpr), qRound(window->height() * dpr),
                                    qRound(MainWindow::kGripSize * dpr),
                                    !window->isMaximized() && !window->isFullScreen()};
            const WindowRegion region = hitTest(frame, pt.x, pt.y, target);
            // The client area is Qt's: its widgets take the pointer there.
            if (region == WindowRegion::client)
                return false;
            *result = hitTestCode(region);
            return true;
        }
        case WM_NCMOUSEMOVE:
            maximize->setHoveredFromSystem(msg->wParam == HTMAXBUTTON);
            if (msg->wParam == HTMAXBUTTON) {
                TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_NONCLIENT, msg->hwnd, 0};
                TrackMouseEvent(&track);
            }
            return false;
        case WM_NCMOUSELEAVE:
            maximize->setHoveredFromSystem(false);
            maximize->setDown(false);
            return false;
        case WM_NCLBUTTONDOWN:
            if (msg->wParam != HTMAXBUTTON)
                return false;
            maximize->setDown(true);
            *result = 0;
            return true;
        case WM_NCLBUTTONUP:
            if (msg->wParam != HTMAXBUTTON)
                return false;
            maximize->setDown(false);
            maximize->click();
            *result = 0;
            return true;
        default:
            return false;
        }
    }

private:
    QPointer<TitleBar> m_bar;
};
#endif

} // namespace

TitleBar::TitleBar(StoreServices store, QWidget *parent) : QWidget(parent), m_storeServices(std::move(store)) {
    setObjectName(QStringLiteral("TitleBar"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_dragArea = new DragArea(this);
    m_cdk = new ShortcutButton(QStringLiteral("card_giftcard"), 18, 34, QStringLiteral("CDK兑换"), this);
    m_cdk->setObjectName(QStringLiteral("cdkButton"));
    m_store = new ShortcutButton(QStringLiteral("shopping_bag"), 18, 34, QStringLiteral("商城"), this);
    m_store->setObjectName(QStringLiteral("storeButton"));
    m_settings = new ShortcutButton(QStringLiteral("settings"), 16, 32, QStringLiteral("设置"), this);
    m_settings->setObjectName(QStringLiteral("settingsButton"));
    const ShellColors &shell = tokens::shell();
    const StatusColors &status = tokens::status();
    m_windowButtons =
        new WindowButtons({shell.captionHover, shell.captionPressed}, {status.error, status.errorPressed}, this);

    row->addWidget(m_dragArea, 1);
    row->addWidget(m_cdk);
    row->addWidget(m_store);
    row->addWidget(m_settings);
    row->addWidget(new VerticalDivider(this));
    row->addWidget(m_windowButtons);

    connect(m_cdk, &QAbstractButton::clicked, this, &TitleBar::openCdkDialog);
    connect(m_store, &QAbstractButton::clicked, this, &TitleBar::openStore);
    connect(m_settings, &QAbstractButton::clicked, this, &TitleBar::openSettings);
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, qOverload<>(&QWidget::update));

#ifdef Q_OS_WIN
    m_hitTest = std::make_unique<CaptionHitTest>(this);
    QCoreApplication::instance()->installNativeEventFilter(m_hitTest.get());
#endif
}

TitleBar::~TitleBar() {
    if (m_hitTest)
        QCoreApplication::instance()->removeNativeEventFilter(m_hitTest.get());
}

void TitleBar::openCdkDialog() { showCdkDialog(this, m_storeServices); }

void TitleBar::openStore() {
    Navigator *navigator = &m_storeServices.navigator;
    const QString location = navigator->currentLocation();
    if (location == QLatin1String("/store"))
        return;
    const QVariant extra = navigator->currentExtra();
    navigator->go(QStringLiteral("/store"),
                  QVariantMap{{QStringLiteral("from"), location}, {QStringLiteral("fromExtra"), extra}});
}

void TitleBar::openSettings() { emit settingsRequested(); }

void TitleBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), ThemeHelper::cardColor());
}

} // namespace kivo
