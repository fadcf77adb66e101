#include "services/channel_invite_presenter.h"

#include "app/overlay_host.h"
#include "models/channel/channel_invite_info.h"
#include "services/api_service.h"
#include "services/navigator.h"
#include "theme/theme_helper.h"

#ifdef Q_OS_WIN
#include "platform/window_foreground.h"
#endif

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace kivo {

namespace {

QString channelPath(const QString &channelId, const QString &defaultChannel) {
    return QStringLiteral("/channel/") + channelId + QLatin1Char('/') + defaultChannel;
}

// The in-window accept dialog: a scrim over the whole window (a click outside does nothing) with the
// invitation card in the middle.
class InvitationDialog : public QWidget {
public:
    InvitationDialog(OverlayHost *host, ApiService &api, const ChannelInviteInfo &info,
                     std::function<QCoro::Task<void>()> afterJoin)
        : QWidget(host), m_host(host), m_api(api), m_code(info.code), m_afterJoin(std::move(afterJoin)) {
        setObjectName(QStringLiteral("channelInviteDialog"));
        setGeometry(host->rect());
        host->installEventFilter(this);

        auto *card = new QWidget(this);
        card->setObjectName(QStringLiteral("channelInviteCard"));
        card->setAutoFillBackground(true);
        card->setFixedWidth(360);
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(24, 24, 24, 16);
        column->setSpacing(12);

        auto *inviter = new QLabel(info.nickname + QStringLiteral(" 邀请你加入服务器"), card);
        inviter->setObjectName(QStringLiteral("inviterText"));
        QFont bold = inviter->font();
        bold.setBold(true);
        inviter->setFont(bold);
        inviter->setAlignment(Qt::AlignCenter);
        inviter->setWordWrap(true);
        column->addWidget(inviter);

        auto *server = new QLabel(info.channelName, card);
        server->setObjectName(QStringLiteral("channelNameText"));
        server->setFont(bold);
        server->setAlignment(Qt::AlignCenter);
        column->addWidget(server);

        auto *counts =
            new QLabel(QStringLiteral("%1人在线  %2成员").arg(info.channelOnlineNum).arg(info.channelNum), card);
        counts->setObjectName(QStringLiteral("countsText"));
        counts->setAlignment(Qt::AlignCenter);
        column->addWidget(counts);

        m_accept = new QPushButton(QStringLiteral("接受邀请"), card);
        m_accept->setObjectName(QStringLiteral("acceptButton"));
        m_accept->setDefault(true);
        column->addWidget(m_accept);
        auto *decline = new QPushButton(QStringLiteral("不了，下次一定"), card);
        decline->setObjectName(QStringLiteral("declineButton"));
        decline->setFlat(true);
        column->addWidget(decline, 0, Qt::AlignHCenter);

        auto *outer = new QVBoxLayout(this);
        outer->addStretch();
        auto *row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(card);
        row->addStretch();
        outer->addLayout(row);
        outer->addStretch();

        connect(m_accept, &QPushButton::clicked, this, [this] { accept(); });
        connect(decline, &QPushButton::clicked, this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_host && event->type() == QEvent::Resize)
            setGeometry(m_host->rect());
        return false;
    }

    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), ThemeHelper::tokens().scrim.invite);
    }

private:
    QCoro::Task<void> accept() {
        QPointer self(this);
        setBusy(true);
        try {
            const QString path =
                QStringLiteral("/channelInvite/joinChannel/") + QString::fromUtf8(QUrl::toPercentEncoding(m_code));
            auto joining = m_api.post(path);
            const auto result = (co_await joining).toObject();
            if (!self)
                co_return;
            if (m_afterJoin) {
                auto after = m_afterJoin();
                co_await after;
            }
            if (!self)
                co_return;
            if (auto *navigator = Navigator::current())
                navigator->go(channelPath(result.value(QStringLiteral("id")).toString(),
                                          result.value(QStringLiteral("defaultChannel")).toString()));
            deleteLater();
        } catch (const std::exception &) {
            // The REST client has shown the error; the member may try again.
            if (self)
                setBusy(false);
        }
    }

    void setBusy(bool busy) {
        m_accept->setEnabled(!busy);
        m_accept->setText(busy ? QStringLiteral("请稍等...") : QStringLiteral("接受邀请"));
    }

    OverlayHost *m_host;
    ApiService &m_api;
    QString m_code;
    std::function<QCoro::Task<void>()> m_afterJoin;
    QPushButton *m_accept = nullptr;
};

} // namespace

ChannelInvitePresenter::ChannelInvitePresenter(ApiService &api, QObject *parent) : QObject(parent), m_api(api) {}

ChannelInvitePresenter::~ChannelInvitePresenter() { closeDialog(); }

bool ChannelInvitePresenter::bringToFront() {
    auto *host = OverlayHost::main();
    if (!host)
        return false;
    QWidget *window = host->window();
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
#ifdef Q_OS_WIN
    return platform::WindowForeground::system().bringToFront(static_cast<quintptr>(window->winId()));
#else
    return true;
#endif
}

std::optional<QString> ChannelInvitePresenter::knownServerDefaultChannel(const QString &channelId) {
    return m_knownServer ? m_knownServer(channelId) : std::nullopt;
}

void ChannelInvitePresenter::openServer(const QString &path) {
    closeDialog();
    if (auto *navigator = Navigator::current())
        navigator->go(path);
}

void ChannelInvitePresenter::showInvitation(const ChannelInviteInfo &info) {
    // A later invitation replaces the open one; the new dialog opens on the next turn of the loop.
    closeDialog();
    QTimer::singleShot(0, this, [this, info] {
        auto *host = OverlayHost::main();
        if (!host)
            return;
        closeDialog();
        auto *dialog = new InvitationDialog(host, m_api, info, m_afterJoin);
        host->addOverlay(dialog);
        dialog->show();
        m_dialog = dialog;
    });
}

void ChannelInvitePresenter::closeDialog() {
    if (m_dialog) {
        m_dialog->hide();
        m_dialog->deleteLater();
    }
    m_dialog = nullptr;
}

} // namespace kivo
