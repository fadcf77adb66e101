#include "widgets/channel/join_channel_dialog.h"

#include "style/icon_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kivo {

JoinChannelDialog::JoinChannelDialog(QWidget *context) : OverlayDialog(context) {
    setObjectName(QStringLiteral("JoinChannelDialog"));
    setBarrierDismissible(true);
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 16, 16, 24);
    auto *row = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("选择加入或创建服务器"), panel());
    QFont font = title->font();
    font.setPixelSize(18);
    font.setBold(true);
    title->setFont(font);
    auto *close = new QToolButton(panel());
    close->setObjectName(QStringLiteral("joinChannelCloseButton"));
    close->setIcon(IconFont::icon(QStringLiteral("close"), 20));
    close->setIconSize(QSize(20, 20));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, [this] { OverlayDialog::close(); });
    row->addWidget(title);
    row->addStretch();
    row->addWidget(close);
    column->addLayout(row);
    panel()->setMinimumSize(560, 120);
}

} // namespace kivo
