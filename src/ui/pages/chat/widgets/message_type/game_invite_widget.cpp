#include "pages/chat/widgets/message_type/game_invite_widget.h"

#include "api/game/game_rooms_api.h"
#include "controls/app_button.h"
#include "images/image_loader.h"
#include "models/game/game_invite_content.h"
#include "pages/game/widgets/game_invite_dialog.h"
#include "services/api_exception.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/corner_radii.h"
#include "toasts/toaster.h"
#include "tooltips/plain_tool_tip.h"
#include "utils/shown_text.h"
#include "views/icon_glyph.h"
#include "views/user_avatar.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kGameInviteWidgetAvatarSize = 56;
constexpr int kGameInviteWidgetColumnWidth = 170;
constexpr qreal kShade = 0.62;

QString gameInviteWidgetTextOf(const QJsonObject &json, const QString &key) {
    const QJsonValue value = json.value(key);
    return value.isString() ? value.toString() : QString();
}

qint64 wholeOf(const QJsonObject &json, const QString &key) {
    const QJsonValue value = json.value(key);
    return value.isDouble() ? value.toInteger() : 0;
}

QLabel *elided(const QString &text, int pixelSize, bool bold, QWidget *parent) {
    QLabel *shown = inviteCardLabel(text, pixelSize, bold, parent);
    shown->setText(ShownText::elided(QFontMetrics(shown->font()), text, Qt::ElideRight, kGameInviteWidgetColumnWidth));
    shown->setToolTip(plainToolTip(text));
    return shown;
}

} // namespace

GameInviteWidget::GameInviteWidget(ChatMessageContent content, InviteCardServices services, QWidget *parent)
    : QWidget(parent), m_invite(readContent(content.content)), m_services(std::move(services)) {
    setObjectName(QStringLiteral("gameInviteCard"));
    setFixedWidth(kWidth);
    const QString icon = gameInviteWidgetTextOf(m_invite, QStringLiteral("gameIcon"));
    m_hasPicture = !icon.isEmpty();
    // Asked once the card has its height, which its texts give it.
    if (m_hasPicture && m_services.images)
        m_shownPicture.show(*m_services.images, QUrl(icon), ShownPicture::settledSize(this), this,
                            [this](const QImage &image) {
                                m_picture = image;
                                update();
                            });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    auto *heading = inviteCardLabel(QStringLiteral("联机邀请"), 14, true, this);
    m_texts.append(heading);
    column->addWidget(heading);

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new UserAvatar(gameInviteWidgetTextOf(m_invite, QStringLiteral("headPortrait")),
                                  kGameInviteWidgetAvatarSize, m_services.images, this),
                   0, Qt::AlignTop);
    auto *details = new QVBoxLayout;
    details->setSpacing(4);
    auto *roomName = elided(gameInviteWidgetTextOf(m_invite, QStringLiteral("gameRoomName")), 14, true, this);
    roomName->setObjectName(QStringLiteral("gameInviteRoomName"));
    auto *gameName = elided(gameInviteWidgetTextOf(m_invite, QStringLiteral("gameName")), 12, false, this);
    gameName->setObjectName(QStringLiteral("gameInviteGameName"));
    m_texts << roomName << gameName;
    details->addWidget(roomName);
    details->addWidget(gameName);
    auto iconColor = [this] { return m_hasPicture ? ThemeHelper::onPictureTextColor() : ThemeHelper::textColor(); };
    auto iconRow = [&](const QString &glyph, const QString &text, const QString &name) {
        auto *line = new QHBoxLayout;
        line->setSpacing(4);
        line->addWidget(new IconGlyph(glyph, 14, iconColor, this));
        auto *value = elided(text, 12, false, this);
        value->setObjectName(name);
        m_texts.append(value);
        line->addWidget(value, 1);
        details->addLayout(line);
    };
    iconRow(QStringLiteral("people"),
            QStringLiteral("%1 / %2")
                .arg(wholeOf(m_invite, QStringLiteral("joinUserTotal")))
                .arg(wholeOf(m_invite, QStringLiteral("maxHeadcount"))),
            QStringLiteral("gameInviteHeadcount"));
    iconRow(QStringLiteral("location_on"), gameInviteWidgetTextOf(m_invite, QStringLiteral("nodeName")),
            QStringLiteral("gameInviteNode"));
    row->addLayout(details, 1);

    AppButtonOptions options;
    options.text = QStringLiteral("加入");
    options.loadingText = QString();
    options.height = 30;
    options.padding = QMargins(14, 4, 14, 4);
    options.textColor = ThemeHelper::onPictureTextColor();
    options.onPressed = [this] { handleJoinRoom(); };
    m_join = new AppButton(options, this);
    m_join->setObjectName(QStringLiteral("gameInviteJoin"));
    row->addWidget(m_join, 0, Qt::AlignTop);
    column->addLayout(row);

    auto selectable = [&](const QString &caption, const QString &value, const QString &name) {
        auto *shown = inviteCardLabel(caption + value, 12, false, this);
        shown->setObjectName(name);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_texts.append(shown);
        column->addWidget(shown);
    };
    selectable(QStringLiteral("房主: "), gameInviteWidgetTextOf(m_invite, QStringLiteral("nickname")),
               QStringLiteral("gameInviteOwner"));
    selectable(QStringLiteral("房间号: "), gameInviteWidgetTextOf(m_invite, QStringLiteral("roomNo")),
               QStringLiteral("gameInviteRoomNo"));

    applyTheme();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, [this] { applyTheme(); });
}

QJsonObject GameInviteWidget::readContent(const QString &text) { return readGameInviteContent(text); }

void GameInviteWidget::applyTheme() {
    // White over the darkened picture; without one the texts stand on the conversation's background.
    const QColor color = m_hasPicture ? ThemeHelper::onPictureTextColor() : ThemeHelper::textColor();
    const QString sheet = QStringLiteral("color: %1;").arg(cssColor(color));
    for (QLabel *text : std::as_const(m_texts))
        text->setStyleSheet(sheet);
    update();
}

void GameInviteWidget::setJoining(bool joining) {
    m_joining = joining;
    m_join->setLoading(joining);
}

void GameInviteWidget::handleJoinRoom() {
    if (m_joining)
        return;
    const QString shareCode = gameInviteWidgetTextOf(m_invite, QStringLiteral("roomShareCode"));
    if (shareCode.isEmpty()) {
        m_services.toasts.showError(QStringLiteral("缺少房间分享码，无法加入"));
        return;
    }
    setJoining(true);
    m_tasks.start(lookUp(shareCode));
}

QCoro::Task<void> GameInviteWidget::lookUp(QString shareCode) {
    Toaster *toasts = &m_services.toasts;
    std::optional<SharedRoomInfo> room;
    try {
        GameRoomsApi rooms(*m_services.api);
        auto lookup = rooms.getRoomInfoByShareCode(std::move(shareCode));
        room = co_await m_tasks.guard(std::move(lookup));
    } catch (const JsonError &e) {
        // A reply the client cannot read reaches no toast of the request's own.
        toasts->showError(QString::fromUtf8(e.what()));
    } catch (...) {
        // The request's own toast is the only message.
    }
    setJoining(false);
    if (!room)
        co_return;
    // The member joins from the room the server resolved, not from the sender's texts.
    auto *dialog = new GameInviteDialog(window(), std::move(*room), GameRoomsApi(*m_services.api), m_services.toasts,
                                        m_services.joinRoom, m_services.images);
    dialog->setObjectName(QStringLiteral("gameInviteConfirm"));
    dialog->open();
}

void GameInviteWidget::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_shownPicture.resize(size());
}

void GameInviteWidget::paintEvent(QPaintEvent *) {
    if (!m_hasPicture)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal radius = tokens::radius().large;
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), radius, radius);
    p.setClipPath(clip);
    if (!m_picture.isNull()) {
        const QSize scaled = m_picture.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                           scaled.height());
        p.drawImage(target, m_picture);
    }
    p.fillRect(rect(), ThemeHelper::shadeColor(kShade));
}

} // namespace kivo
