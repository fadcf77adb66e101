#include "services/exit_progress_dialog.h"

#include "overlay/overlay_host.h"
#include "style/app_style.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/scrim_colors.h"
#include "theme/tokens/spacing.h"
#include "views/busy_spinner.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kivo {

ExitProgressDialog *ExitProgressDialog::open(OverlayHost *host) {
    auto *dialog = new ExitProgressDialog(host);
    host->addOverlay(dialog);
    dialog->show();
    dialog->raise();
    // Nothing dismisses it, and no key reaches the page while the client leaves.
    host->beginModal(dialog, {});
    return dialog;
}

ExitProgressDialog::ExitProgressDialog(OverlayHost *host) : QWidget(host), m_card(new QFrame(this)) {
    setObjectName(QStringLiteral("exitProgressDialog"));
    setGeometry(host->rect());
    host->installEventFilter(this);
    m_card->setObjectName(QStringLiteral("exitProgressCard"));
    AppStyle::setSurface(m_card, AppStyle::Surface::card);
    auto *layout = new QVBoxLayout(m_card);
    const Spacing &space = tokens::spacing();
    layout->setContentsMargins(space.xxxl, space.xxl, space.xxxl, space.xxl);
    layout->setSpacing(space.l);
    layout->addWidget(new BusySpinner(tokens::sizes().spinnerLarge, 2.5, std::nullopt, m_card), 0, Qt::AlignHCenter);
    auto *text = new QLabel(QStringLiteral("正在退出..."), m_card);
    text->setObjectName(QStringLiteral("exitProgressText"));
    layout->addWidget(text, 0, Qt::AlignHCenter);
    m_card->adjustSize();
    m_card->move((width() - m_card->width()) / 2, (height() - m_card->height()) / 2);
}

bool ExitProgressDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        m_card->move((width() - m_card->width()) / 2, (height() - m_card->height()) / 2);
    }
    return QWidget::eventFilter(watched, event);
}

void ExitProgressDialog::mousePressEvent(QMouseEvent *event) { event->accept(); }

void ExitProgressDialog::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), tokens::scrim().progress);
}

} // namespace kivo
