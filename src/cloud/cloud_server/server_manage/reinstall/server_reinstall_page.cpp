#include "cloud_server/server_manage/reinstall/server_reinstall_page.h"

#include "api/cloud/servers_api.h"
#include "cloud_server/server_manage/reinstall/package_info_card.h"
#include "cloud_server/widgets/cloud_server_page_title.h"
#include "cloud_server/widgets/package_selector.h"
#include "controls/app_button.h"
#include "dialogs/confirm_dialog.h"
#include "models/cloud/server_type.h"
#include "services/api_service.h"
#include "services/cloud_server/cloud_server_store.h"
#include "style/app_style.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/tokens/server_change_colors.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "toasts/toaster.h"
#include "utils/start_detached.h"
#include "views/themed_icon.h"
#include "views/vertical_scroll_area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kBottomRoom = 80;
constexpr int kWarningIconSize = 22;

const QString kEgg = QStringLiteral("egg");
const QString kIntegration = QStringLiteral("integration");

QColor reinstallWarningColour() { return tokens::serverChange().caution; }

std::optional<QString> idOrNone(const QString &id) { return id.isEmpty() ? std::nullopt : std::optional(id); }

} // namespace

ServerReinstallPage::ServerReinstallPage(ServerOrderServices services, QString serverId, int searchDelayMs,
                                         QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_serverId(std::move(serverId)) {
    setObjectName(QStringLiteral("ServerReinstallPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CloudServerPageTitle(
        QStringLiteral("重新安装"), QStringLiteral("在此页面可以重新安装服务器软件，选择不同的游戏版本或服务端类型"),
        QStringLiteral("refresh"), this));

    auto *scroll = verticalScrollArea(this);
    scroll->setObjectName(QStringLiteral("reinstallScroll"));
    auto *body = new QWidget;
    auto *list = new QVBoxLayout(body);
    const int pad = tokens::spacing().l;
    list->setContentsMargins(pad, pad, pad, pad);
    list->setSpacing(tokens::spacing().s);
    m_cardSlot = new QVBoxLayout;
    m_cardSlot->setContentsMargins(0, 0, 0, 0);
    list->addLayout(m_cardSlot);

    auto *heading = new QLabel(QStringLiteral("重新部署整合包"), body);
    heading->setFont(pixelFont(heading->font(), tokens::type().heading, true));
    list->addWidget(heading);
    auto *hint = new QLabel(QStringLiteral("选择您要重新部署的整合包"), body);
    hint->setObjectName(QStringLiteral("reinstallHint"));
    AppStyle::setTextRole(hint, AppStyle::TextRole::secondary);
    list->addWidget(hint);

    PackageSelector::Options kinds;
    kinds.serverTypes = cloud::ServerType::values();
    kinds.searchDelayMs = searchDelayMs;
    kinds.onPackageTypeChanged = [this](const QString &key) {
        m_form.packageType = key;
        render();
    };
    kinds.onEggSelected = [this](const QString &id) {
        m_form.eggId = id;
        m_form.integrationId.clear();
        render();
    };
    kinds.onIntegrationSelected = [this](const QString &id) {
        m_form.integrationId = id;
        m_form.eggId.clear();
        render();
    };
    m_selector = new PackageSelector(m_services.manage.api, &m_services.manage.images, kinds, body);
    list->addWidget(m_selector);
    list->addSpacing(kBottomRoom);
    list->addStretch();
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("reinstallBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(pad, pad, pad, pad);
    row->setSpacing(tokens::spacing().m);
    row->addWidget(new ThemedIcon(QStringLiteral("warning_amber"), kWarningIconSize, &reinstallWarningColour, bar));
    auto *warning = new QLabel(QStringLiteral("注意：这是一项高危操作，你操作的任何一项都可能导致服务器数据丢失，"
                                              "除非你很清楚你在干什么，否则请立即离开。"),
                               bar);
    warning->setWordWrap(true);
    warning->setStyleSheet(QStringLiteral("color: ") + cssColor(tokens::serverChange().caution) + QLatin1Char(';'));
    row->addWidget(warning, 1);
    AppButtonOptions button;
    button.text = QStringLiteral("重新安装");
    button.loadingText = QStringLiteral("请稍等...");
    button.backgroundColor = tokens::serverChange().danger;
    m_button = new AppButton(button, bar);
    m_button->setObjectName(QStringLiteral("reinstallButton"));
    row->addWidget(m_button);
    column->addWidget(bar);

    render();
    // The form takes the server's package after the first frame, as the list holds it then.
    QMetaObject::invokeMethod(this, &ServerReinstallPage::fillForm, Qt::QueuedConnection);
}

PackageInfoCard *ServerReinstallPage::infoCard() const { return m_card; }

ConfirmDialog *ServerReinstallPage::confirmDialog() const { return m_dialog; }

bool ServerReinstallPage::canReinstall() const {
    return m_server && (m_form.packageType == kEgg || m_form.packageType == kIntegration);
}

void ServerReinstallPage::fillForm() {
    m_server = m_services.manage.servers.getServerById(m_serverId);
    m_form.packageType = m_server ? m_server->packageType : QString();
    m_form.eggId = m_server ? m_server->eggId : QString();
    m_form.integrationId = m_server ? m_server->integrationId : QString();
    m_form.serverId = m_serverId;
    m_filled = true;
    showCard();
    render();
}

void ServerReinstallPage::showCard() {
    if (m_card) {
        m_card->hide();
        m_card->deleteLater();
    }
    m_card = nullptr;
    if (!m_server || m_server->packageType != kIntegration)
        return;
    m_card = new PackageInfoCard(m_services.manage, m_server);
    m_card->setObjectName(QStringLiteral("package_info_") + QString::number(m_cardGeneration));
    m_cardSlot->addWidget(m_card);
}

void ServerReinstallPage::reinstall() {
    if (!canReinstall() || m_reinstalling)
        return;
    Toaster &toasts = m_services.manage.toasts;
    if (m_form.packageType == kEgg && m_form.eggId.isEmpty()) {
        toasts.showError(QStringLiteral("请选择一个官方部署包"));
        return;
    }
    if (m_form.packageType == kIntegration && m_form.integrationId.isEmpty()) {
        toasts.showError(QStringLiteral("请选择一个整合包"));
        return;
    }
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("warning");
    options.iconColor = tokens::serverChange().caution;
    QPointer<ServerReinstallPage> self(this);
    ServerOrderServices services = m_services;
    const Form form = m_form;
    options.onConfirm = [self, services, form]() -> QCoro::Task<void> { return runReinstall(self, services, form); };
    m_dialog = showConfirmDialog(this, QStringLiteral("确认重新安装"),
                                 QStringLiteral("您确定要重新安装服务器吗？该操作将会清除所有现有数据，且无法恢复。"),
                                 std::move(options));
}

QCoro::Task<void> ServerReinstallPage::runReinstall(QPointer<ServerReinstallPage> self, ServerOrderServices services,
                                                    Form form) {
    if (!self)
        co_return;
    self->m_reinstalling = true;
    self->render();
    const std::optional<QString> egg = form.packageType == kEgg ? idOrNone(form.eggId) : std::nullopt;
    const std::optional<QString> pack = form.packageType == kIntegration ? idOrNone(form.integrationId) : std::nullopt;
    std::optional<QString> failure;
    try {
        co_await cloud::ServersApi(services.manage.api.quiet())
            .integrationPackageReinstall(form.serverId, form.packageType, egg, pack);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (failure) {
        services.manage.toasts.showError(QStringLiteral("服务器重新安装失败: ") + *failure);
    } else {
        services.manage.toasts.showSuccess(QStringLiteral("服务器重新安装成功"));
        if (services.refreshServerList)
            co_await services.refreshServerList();
        if (!self)
            co_return;
        self->m_server = services.manage.servers.getServerById(self->m_serverId);
        ++self->m_cardGeneration;
        self->showCard();
    }
    self->m_reinstalling = false;
    self->render();
}

void ServerReinstallPage::render() {
    PackageSelector::State state;
    state.packageType = m_form.packageType;
    state.eggId = m_form.eggId;
    state.integrationId = m_form.integrationId;
    state.nestId = m_server ? QString::number(m_server->nest.id) : QString();
    m_selector->setState(state);
    m_button->setLoading(m_reinstalling);
    m_button->setOnPressed(canReinstall() && !m_reinstalling ? std::function<void()>([this] { reinstall(); })
                                                             : std::function<void()>());
}

} // namespace kivo
