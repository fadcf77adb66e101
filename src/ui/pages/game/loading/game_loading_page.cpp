#include "pages/game/loading/game_loading_page.h"

#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "overlay/overlay_host.h"
#include "services/game/game_loading_state.h"
#include "services/game/game_online_service.h"
#include "theme/theme_helper.h"
#include "theme/tokens/status_colors.h"
#include "views/busy_spinner.h"

#include <QDebug>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace kivo {

class GameLoadingPage::Bar : public QWidget {
public:
    using QWidget::QWidget;
    void setFraction(qreal fraction) {
        m_fraction = fraction;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal radius = height() / 2.0;
        QPainterPath track;
        track.addRoundedRect(rect(), radius, radius);
        painter.fillPath(track, ThemeHelper::progressBackgroundColor());
        QPainterPath filled;
        filled.addRoundedRect(QRectF(0, 0, width() * qBound(0.0, m_fraction, 1.0), height()), radius, radius);
        painter.fillPath(filled, ThemeHelper::primaryColor());
    }

private:
    qreal m_fraction = 0;
};

GameLoadingPage::GameLoadingPage(QWidget *context, GameLoadingState &state, std::function<void()> onCancel)
    : OverlayDialog(context), m_state(state) {
    setObjectName(QStringLiteral("gameLoadingPage"));
    setBarrierDismissible(false);
    panel()->setFixedWidth(440);
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new BusySpinner(16, 2, std::nullopt, panel()));
    m_message = new QLabel(panel());
    m_message->setObjectName(QStringLiteral("gameLoadingMessage"));
    row->addWidget(m_message, 1);
    m_percent = new QLabel(panel());
    m_percent->setObjectName(QStringLiteral("gameLoadingPercent"));
    row->addWidget(m_percent);
    column->addLayout(row);

    m_bar = new Bar(panel());
    m_bar->setFixedHeight(8);
    column->addWidget(m_bar);
    column->addSpacing(12);

    m_cancel = new TextButton(QStringLiteral("取消加载"), TextButton::Tone::secondary, panel());
    m_cancel->setOutlined(true);
    m_cancel->setCursor(Qt::PointingHandCursor);
    connect(m_cancel, &TextButton::clicked, this, [onCancel] {
        if (onCancel)
            onCancel();
    });
    column->addWidget(m_cancel, 0, Qt::AlignHCenter);

    // Before the first step reports, the bar creeps forward on its own.
    m_opening = new QVariantAnimation(this);
    m_opening->setStartValue(0.0);
    m_opening->setEndValue(0.92);
    m_opening->setDuration(2000);
    m_opening->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_opening, &QVariantAnimation::valueChanged, this, [this] { refresh(); });
    m_opening->start();

    connect(&m_state, &GameLoadingState::changed, this, [this] { refresh(); });
    refresh();
}

qreal GameLoadingPage::shownProgress() const {
    const double progress = m_state.progress();
    if (std::isnan(progress) || progress <= 0)
        return m_opening->currentValue().toReal();
    return progress;
}

void GameLoadingPage::refresh() {
    m_message->setText(m_state.message());
    const qreal shown = shownProgress();
    m_percent->setText(QString::number(static_cast<int>(shown * 100 + 1e-9)) + QStringLiteral("%"));
    m_bar->setFraction(shown);
}

void GameOnlineDialogs::setHost(OverlayHost *host) { m_host = host; }

bool GameOnlineDialogs::isMounted() const { return m_host != nullptr; }

void GameOnlineDialogs::openLoading() {
    OverlayHost *host = m_host;
    if (!host)
        return;
    if (m_page && !m_page->isClosing())
        m_page->close();
    m_page = new GameLoadingPage(host, m_engine.loadingState(), [engine = &m_engine] { engine->cancelLoading(); });
    m_page->open();
}

void GameOnlineDialogs::closeLoading() {
    if (m_page && !m_page->isClosing())
        m_page->close();
    else if (!m_page)
        qDebug().noquote() << QStringLiteral("关闭加载页面失败: ") + QStringLiteral("没有打开的加载页面");
    m_page.clear();
}

void GameOnlineDialogs::showNotice(QString title, QString content, NoticeIcon icon,
                                   std::function<QCoro::Task<void>()> action) {
    OverlayHost *host = m_host;
    if (!host)
        return;
    ConfirmDialogOptions options;
    options.icon = icon == NoticeIcon::star ? QStringLiteral("star") : QStringLiteral("warning");
    options.iconColor = tokens::status().warning;
    options.showCancel = false;
    options.onConfirm = action;
    ConfirmDialog *dialog = showConfirmDialog(host, title, content, options);
    if (action)
        QObject::connect(dialog, &OverlayDialog::dismissed, dialog, [life = m_tasks.life(), tasks = &m_tasks, action] {
            // The dialog may outlast these screens at shutdown.
            if (life)
                tasks->start(action());
        });
}

QCoro::Task<bool> GameOnlineDialogs::askConfirm(QString title, QString content,
                                                std::function<QCoro::Task<void>()> onConfirm) {
    OverlayHost *host = m_host;
    if (!host)
        co_return false;
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("warning");
    options.iconColor = tokens::status().warning;
    options.onConfirm = std::move(onConfirm);
    ConfirmDialog *dialog = showConfirmDialog(host, title, content, std::move(options));
    // A dialog taken away with its window finishes without a result, as a cancel.
    auto answering = dialog->result();
    const QVariant answer = co_await m_tasks.guard(std::move(answering));
    co_return answer.toBool();
}

} // namespace kivo
