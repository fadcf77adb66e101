#include "widgets/user/user_profile_card.h"

#include "style/app_style.h"
#include "theme/theme_helper.h"
#include "widgets/user/user_avatar.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kivo {

namespace {
constexpr int kRadius = 12;
constexpr int kSidePadding = 16;
constexpr int kNicknameMaxWidth = 180;
constexpr int kCodeMaxWidth = 140;

void elide(QLabel *label, const QString &text, int maxWidth) {
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, maxWidth));
    label->setToolTip(text);
}
} // namespace

UserProfileCard::UserProfileCard(Options options, QWidget *parent) : QWidget(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("UserProfileCard"));
    setMinimumHeight(m_options.minHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Room for the banner and the lower half of the avatar that overlaps it.
    column->addSpacing(kBannerHeight + kAvatarSize / 2 + 8);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(kSidePadding, 0, kSidePadding, 12);
    body->setSpacing(4);
    column->addLayout(body);

    if (!m_options.user) {
        m_error = new QLabel(QStringLiteral("无用户数据"), this);
        body->addWidget(m_error);
    } else {
        const User &user = *m_options.user;
        m_avatar = new UserAvatar(user.headPortrait, kAvatarSize, m_options.images, this);
        m_avatar->setType(QStringLiteral("person"));
        if (m_options.showOnline)
            m_avatar->setOnline(user.isOnline);
        m_nickname = new QLabel(this);
        m_nickname->setObjectName(QStringLiteral("profileNickname"));
        QFont bold = m_nickname->font();
        bold.setPixelSize(18);
        bold.setBold(true);
        m_nickname->setFont(bold);
        elide(m_nickname, user.nickname, kNicknameMaxWidth);
        m_code = new QLabel(this);
        m_code->setObjectName(QStringLiteral("profileCode"));
        AppStyle::setTextRole(m_code, AppStyle::TextRole::secondary);
        elide(m_code, user.nicknameCode, kCodeMaxWidth);
        body->addWidget(m_nickname);
        body->addWidget(m_code);
    }
    column->addStretch(1);
    if (m_options.footer) {
        m_footer = m_options.footer;
        m_footer->setParent(this);
        column->addWidget(m_footer);
    }
}

void UserProfileCard::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (m_avatar) {
        m_avatar->move(kSidePadding, kBannerHeight - kAvatarSize / 2);
        m_avatar->raise();
    }
}

void UserProfileCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.fillPath(card, ThemeHelper::cardColor());
    p.setClipPath(card);
    // The banner: the page background until the user's banner picture is shown here.
    p.fillRect(QRect(0, 0, width(), kBannerHeight), ThemeHelper::backgroundColor());
}

} // namespace kivo
