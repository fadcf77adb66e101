#include "frame/settings/settings_overlay.h"

#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "widgets/dialogs/overlay_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kPanelRadius = 12;

// The overlay paints its own dimming, so the dialog frame only runs the transition.
class SettingsDialog : public OverlayDialog {
public:
    explicit SettingsDialog(QWidget *context) : OverlayDialog(context) {
        setObjectName(QStringLiteral("settingsDialog"));
        setBarrierDimmed(false);
        setBarrierDismissible(true);
        setPanelDecorated(false);
        setAnimationDurations(150, 75);
        auto *layout = new QVBoxLayout(panel());
        layout->setContentsMargins(0, 0, 0, 0);
        QPointer<SettingsDialog> self(this);
        layout->addWidget(new SettingsOverlay(
            [self] {
                if (self)
                    self->close();
            },
            panel()));
    }

protected:
    QRect panelGeometry(const QSize &) const override { return rect(); }
};

class Panel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeHelper::backgroundColor());
        p.drawRoundedRect(QRectF(rect()), kPanelRadius, kPanelRadius);
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
};

} // namespace

SettingsOverlay::SettingsOverlay(std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_onClose(std::move(onClose)) {
    setObjectName(QStringLiteral("SettingsOverlay"));
    m_panel = new Panel(this);
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(24, 16, 16, 16);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("设置"), m_panel);
    QFont font = title->font();
    font.setPixelSize(20);
    font.setBold(true);
    title->setFont(font);
    auto *close = new QToolButton(m_panel);
    close->setObjectName(QStringLiteral("settingsCloseButton"));
    close->setIcon(IconFont::icon(QStringLiteral("close"), 20));
    close->setIconSize(QSize(20, 20));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    header->addWidget(title);
    header->addStretch();
    header->addWidget(close);
    column->addLayout(header);
    column->addStretch();
}

QRect SettingsOverlay::panelRect() const {
    const int w = qMin(kMaxWidth, width());
    return {(width() - w) / 2, kTopInset, w, qMax(0, height() - kTopInset - kBottomInset)};
}

void SettingsOverlay::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_panel->setGeometry(panelRect());
}

void SettingsOverlay::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), ThemeHelper::tokens().scrim.panel);
}

void SettingsOverlay::mousePressEvent(QMouseEvent *event) {
    event->accept();
    if (!m_panel->geometry().contains(event->position().toPoint()) && m_onClose)
        m_onClose();
}

OverlayDialog *showSettingsOverlay(QWidget *context) {
    auto *dialog = new SettingsDialog(context);
    dialog->open();
    return dialog;
}

} // namespace kivo
