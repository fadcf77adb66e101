#include "cloud_server/server_list/server_list.h"

#include "cloud_server/server_list/server_card.h"
#include "cloud_server/server_list/server_list_placeholders.h"
#include "controls/app_button.h"
#include "services/cloud_server/cloud_server_store.h"
#include "services/cloud_server/server_list_loader.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "utils/start_detached.h"
#include "views/pull_to_refresh.h"
#include "views/vertical_scroll_area.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kivo {

ServerList::ServerList(CloudServerServices services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("ServerList"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);

    m_skeleton = serverListSkeleton(m_stack);
    m_stack->addWidget(m_skeleton);

    m_error = new QWidget(m_stack);
    m_error->setObjectName(QStringLiteral("serverListError"));
    auto *errorColumn = new QVBoxLayout(m_error);
    errorColumn->setSpacing(tokens::spacing().l);
    errorColumn->addStretch();
    m_errorText = new QLabel(QStringLiteral("获取服务器列表失败"), m_error);
    m_errorText->setAlignment(Qt::AlignCenter);
    QFont bold = m_errorText->font();
    bold.setPixelSize(tokens::type().title);
    bold.setWeight(tokens::type().bold);
    m_errorText->setFont(bold);
    errorColumn->addWidget(m_errorText);
    AppButtonOptions retry;
    retry.text = QStringLiteral("重试");
    retry.onPressed = [this] { load(); };
    m_retry = new AppButton(retry, m_error);
    m_retry->setObjectName(QStringLiteral("serverListRetry"));
    errorColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch();
    m_stack->addWidget(m_error);

    m_empty = noServerPlaceholder(m_stack);
    m_stack->addWidget(m_empty);

    m_scroll = verticalScrollArea(m_stack);
    m_scroll->setObjectName(QStringLiteral("serverListScroll"));
    m_column = new QWidget;
    m_column->setObjectName(QStringLiteral("serverListColumn"));
    m_columnLayout = new QVBoxLayout(m_column);
    const int margin = tokens::spacing().l;
    m_columnLayout->setContentsMargins(margin, margin, margin, margin);
    m_columnLayout->setSpacing(margin);
    m_columnLayout->addStretch();
    m_scroll->setWidget(m_column);
    // While the reload runs the placeholder lies where the list was; turns over it are still the same pull.
    auto *pull = new PullToRefresh(m_scroll, [this] { load(); });
    pull->addPlaceholder(m_skeleton);
    m_stack->addWidget(m_scroll);

    // A record's own changes reach its card alone; the cards are gone through only when the list changed.
    connect(&m_services.servers, &CloudServerStore::listChanged, this, &ServerList::sync);
    // A card shows the state, the figures and the name, never the console.
    connect(&m_services.servers, &CloudServerStore::serverChanged, this,
            [this](const QString &id, CloudServerStore::Changes changes) {
                if (!(changes & (CloudServerStore::Status | CloudServerStore::Statistics | CloudServerStore::Settings)))
                    return;
                if (ServerCard *c = card(id))
                    c->refresh();
            });
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, [this] {
        m_errorText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ThemeHelper::errorColor())));
    });
    m_errorText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ThemeHelper::errorColor())));
    sync();
    // After the first frame, as every time the list is made.
    QTimer::singleShot(0, this, &ServerList::load);
}

ServerCard *ServerList::card(const QString &serverId) const {
    const qsizetype i = m_rows.keys().indexOf(serverId);
    return i < 0 ? nullptr : m_rows.rows().at(i);
}

QWidget *ServerList::currentView() const { return m_stack->currentWidget(); }

void ServerList::load() {
    m_firstLoadPending = false;
    QPointer<ServerList> self(this);
    startDetached(m_services.serverList.loadForPage([self] { return !self.isNull(); }));
}

void ServerList::sync() {
    const CloudServerStore &provider = m_services.servers;
    if (provider.isLoading() || m_firstLoadPending)
        m_view = View::loading;
    else if (!provider.errorMessage().isEmpty())
        m_view = View::error;
    else if (provider.servers().isEmpty())
        m_view = View::empty;
    else
        m_view = View::list;
    // The cards stay made while another view shows, so hover and popups of a kept card survive.
    syncCards();
    QWidget *shown = m_view == View::loading ? m_skeleton
                     : m_view == View::error ? m_error
                     : m_view == View::empty ? m_empty
                                             : static_cast<QWidget *>(m_scroll);
    if (m_stack->currentWidget() != shown)
        m_stack->setCurrentWidget(shown);
}

void ServerList::syncCards() {
    const auto changes = m_rows.sync(
        m_services.servers.servers(), [](const cloud::CloudServerConstPtr &s) { return s->id; },
        [this](const cloud::CloudServerConstPtr &s) { return new ServerCard(m_services, s, m_column); },
        [](ServerCard *c, const cloud::CloudServerConstPtr &s) { c->setServer(s); });
    for (ServerCard *gone : changes.removed) {
        m_columnLayout->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    if (changes.added.isEmpty() && !changes.moved)
        return;
    // Lay the cards out in list order before the closing stretch; a card already in place is not moved.
    const QList<ServerCard *> &rows = m_rows.rows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (m_columnLayout->indexOf(rows[i]) == i)
            continue;
        m_columnLayout->removeWidget(rows[i]);
        m_columnLayout->insertWidget(int(i), rows[i]);
        rows[i]->show();
    }
}

} // namespace kivo
