#include "pages/channel/widgets/channel_invite_card.h"

#include "pages/channel/widgets/channel_text_icon.h"
#include "style/app_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/presence_colors.h"
#include "views/rounded_box.h"
#include "views/user_avatar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kivo {

namespace {

class OnlineDot : public QWidget {
public:
    explicit OnlineDot(QWidget *parent) : QWidget(parent) { setFixedSize(8, 8); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(tokens::presence().online);
        p.drawEllipse(QRectF(rect()));
    }
};

QFont boldFont(const QFont &base, int pixelSize) {
    QFont f = base;
    f.setPixelSize(pixelSize);
    f.setBold(true);
    return f;
}

} // namespace

ChannelInviteCard::ChannelInviteCard(const Content &content, QWidget *actions, ImageLoader *images, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("channelInviteCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(12);

    auto *avatar = new UserAvatar(content.headPortrait, 64, images, this);
    avatar->setType(QStringLiteral("person"));
    column->addWidget(avatar, 0, Qt::AlignHCenter);
    auto *inviter = new QLabel(content.nickname + QStringLiteral(" 邀请你加入服务器"), this);
    inviter->setObjectName(QStringLiteral("inviterText"));
    inviter->setTextFormat(Qt::PlainText); // the inviter's nickname and the server's name are the server's
    inviter->setFont(boldFont(font(), 16));
    inviter->setAlignment(Qt::AlignCenter);
    inviter->setWordWrap(true);
    column->addWidget(inviter);

    auto *box = new RoundedBox([] { return ThemeHelper::backgroundColor(); }, 8, this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    if (images) {
        const std::optional<QString> icon =
            content.channelIcon.isEmpty() ? std::nullopt : std::optional<QString>(content.channelIcon);
        row->addWidget(new ChannelTextIcon(content.channelName, 48, *images, icon, box));
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *name = new QLabel(content.channelName, box);
    name->setObjectName(QStringLiteral("channelNameText"));
    name->setTextFormat(Qt::PlainText);
    name->setFont(boldFont(font(), 15));
    texts->addWidget(name);
    auto *countsRow = new QHBoxLayout;
    countsRow->setSpacing(6);
    countsRow->addWidget(new OnlineDot(box));
    auto *counts =
        new QLabel(QStringLiteral("%1人在线  %2成员").arg(content.channelOnlineNum).arg(content.channelNum), box);
    counts->setObjectName(QStringLiteral("countsText"));
    AppStyle::setTextRole(counts, AppStyle::TextRole::secondary);
    countsRow->addWidget(counts);
    countsRow->addStretch();
    texts->addLayout(countsRow);
    row->addLayout(texts, 1);
    column->addWidget(box);

    if (actions) {
        actions->setParent(this);
        column->addWidget(actions);
    }
}

void ChannelInviteCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ThemeHelper::cardColor());
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}

} // namespace kivo
