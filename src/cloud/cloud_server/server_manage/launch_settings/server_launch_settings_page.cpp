#include "cloud_server/server_manage/launch_settings/server_launch_settings_page.h"

#include "api/cloud/servers_api.h"
#include "cloud_server/server_manage/launch_settings/card_grid.h"
#include "cloud_server/server_manage/launch_settings/launch_args_card.h"
#include "cloud_server/widgets/cloud_server_metrics.h"
#include "cloud_server/widgets/cloud_server_page_title.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/dropdown_field.h"
#include "controls/toggle_switch.h"
#include "dialogs/confirm_dialog.h"
#include "services/cloud_server/cloud_server_store.h"
#include "style/app_style.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/status_colors.h"
#include "theme/tokens/type_scale.h"
#include "toasts/toaster.h"
#include "views/busy_spinner.h"
#include "views/vertical_scroll_area.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kCommandLines = 4;

QWidget *launchCardSurface() {
    auto *card = new QWidget;
    AppStyle::setSurface(card, AppStyle::Surface::card);
    return card;
}

QLabel *launchCardTitle(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setFont(pixelFont(label->font(), tokens::type().title, true));
    return label;
}

QVBoxLayout *launchCardColumn(QWidget *card) {
    const Spacing &space = tokens::spacing();
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(space.l, space.l, space.l, space.l);
    column->setSpacing(space.s);
    return column;
}

QLabel *launchSecondaryText(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    AppStyle::setTextRole(label, AppStyle::TextRole::secondary);
    return label;
}

} // namespace

QString ServerLaunchSettingsPage::dockerImageDisplayName(const Images &images, const QString &currentImage) {
    if (images.isEmpty())
        return currentImage;
    for (const auto &[label, image] : images)
        if (image == currentImage)
            return label;
    for (const auto &[label, image] : images)
        if (image.contains(currentImage) || currentImage.contains(image))
            return label;
    return images.first().first;
}

ServerLaunchSettingsPage::ServerLaunchSettingsPage(ServerManageServices services, QString serverId, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_serverId(std::move(serverId)) {
    setObjectName(QStringLiteral("serverLaunchSettingsPage"));
    const Spacing &space = tokens::spacing();
    auto *column = new QVBoxLayout(this);
    // The title runs the page's full width, as on the other pages of a server; the content is inset.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CloudServerPageTitle(
        QStringLiteral("启动设置"),
        QStringLiteral("在此页面可以配置服务器的启动参数，包括启动脚本、内存分配和JVM参数。重启生效"),
        QStringLiteral("settings"), this));

    auto *scroll = verticalScrollArea(this);
    auto *body = new QWidget;
    AppStyle::setSurface(body, AppStyle::Surface::transparent);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, space.l, 0, space.xxl);
    bodyColumn->setSpacing(space.l);
    m_top = new CardGrid(body);
    m_top->setCards({buildInfoCard(), buildReinstallCard()});
    bodyColumn->addWidget(m_top);
    m_middle = new CardGrid(body);
    m_middle->setCards({buildCommandCard(), buildImageCard()});
    bodyColumn->addWidget(m_middle);
    bodyColumn->addWidget(buildRenewCard());
    m_args = new LaunchArgsCard(m_services.api, m_services.toasts, m_serverId, body);
    bodyColumn->addWidget(m_args);
    bodyColumn->addStretch(1);
    scroll->setWidget(body);
    auto *inset = new QHBoxLayout;
    inset->setContentsMargins(space.xxl, 0, space.xxl, 0);
    inset->addWidget(scroll);
    column->addLayout(inset, 1);
    loadServerData();
}

QWidget *ServerLaunchSettingsPage::buildInfoCard() {
    QWidget *card = launchCardSurface();
    QVBoxLayout *column = launchCardColumn(card);
    column->addWidget(launchCardTitle(QStringLiteral("更改服务器详细信息"), card));
    column->addWidget(launchSecondaryText(QStringLiteral("服务器名称"), card));
    m_name = new AppTextField(QString(), card);
    m_name->setObjectName(QStringLiteral("serverNameField"));
    m_name->installEventFilter(this);
    m_nameSpinner =
        new BusySpinner(cloud_metrics::kInlineSpinnerSize, tokens::sizes().spinnerStroke, std::nullopt, m_name);
    m_nameSpinner->hide();
    connect(m_name, &QLineEdit::returnPressed, this, [this] { updateServerName(m_name->text()); });
    column->addWidget(m_name);
    column->addStretch(1);
    return card;
}

QWidget *ServerLaunchSettingsPage::buildReinstallCard() {
    QWidget *card = launchCardSurface();
    QVBoxLayout *column = launchCardColumn(card);
    column->addWidget(launchCardTitle(QStringLiteral("重新安装服务器"), card));
    auto *row = new QHBoxLayout;
    row->setSpacing(tokens::spacing().l);
    row->addWidget(launchSecondaryText(
                       QStringLiteral("重新安装服务器将停止当前, 然后重新运行最初设置的安装包。在此过程中可能会删除"
                                      "或修改某些文件，请在操作之前备份您的数据。"),
                       card),
                   1);
    m_reinstall = new AppButton({}, card);
    m_reinstall->setObjectName(QStringLiteral("reinstallButton"));
    row->addWidget(m_reinstall, 0, Qt::AlignVCenter);
    column->addLayout(row);
    column->addStretch(1);
    showReinstall();
    return card;
}

QWidget *ServerLaunchSettingsPage::buildCommandCard() {
    QWidget *card = launchCardSurface();
    QVBoxLayout *column = launchCardColumn(card);
    column->addWidget(launchCardTitle(QStringLiteral("启动命令"), card));
    m_startup = new QPlainTextEdit(card);
    m_startup->setObjectName(QStringLiteral("startupCommandField"));
    m_startup->setReadOnly(true);
    m_startup->setEnabled(false);
    const int lineHeight = m_startup->fontMetrics().lineSpacing();
    m_startup->setFixedHeight(lineHeight * kCommandLines + tokens::spacing().l);
    column->addWidget(m_startup);
    column->addStretch(1);
    return card;
}

QWidget *ServerLaunchSettingsPage::buildImageCard() {
    QWidget *card = launchCardSurface();
    QVBoxLayout *column = launchCardColumn(card);
    column->addWidget(launchCardTitle(QStringLiteral("运行环境"), card));
    m_imageBox = new QWidget(card);
    auto *imageColumn = new QVBoxLayout(m_imageBox);
    imageColumn->setContentsMargins(0, 0, 0, 0);
    imageColumn->setSpacing(tokens::spacing().s);
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("游戏服务运行环境"), m_imageBox));
    m_imageSpinner =
        new BusySpinner(cloud_metrics::kInlineSpinnerSize, tokens::sizes().spinnerStroke, std::nullopt, m_imageBox);
    m_imageSpinner->hide();
    head->addWidget(m_imageSpinner);
    head->addStretch(1);
    imageColumn->addLayout(head);
    m_image = new DropdownField(std::nullopt, {}, true, tokens::sizes().fieldHeight, m_imageBox);
    m_image->setObjectName(QStringLiteral("dockerImageField"));
    connect(m_image, &DropdownField::changed, this, [this](const QString &label) { updateDockerImage(label); });
    imageColumn->addWidget(m_image);
    imageColumn->addWidget(launchSecondaryText(QStringLiteral("更改运行环境将在下次重启服务器时生效"), m_imageBox));
    column->addWidget(m_imageBox);

    m_noImageBox = new QWidget(card);
    auto *noImageColumn = new QVBoxLayout(m_noImageBox);
    noImageColumn->setContentsMargins(0, 0, 0, 0);
    m_currentImage = new QLabel(m_noImageBox);
    m_currentImage->setTextFormat(Qt::PlainText);
    m_currentImage->setWordWrap(true);
    noImageColumn->addWidget(m_currentImage);
    m_noImages = launchSecondaryText(QStringLiteral("没有可用的运行环境"), m_noImageBox);
    noImageColumn->addWidget(m_noImages);
    column->addWidget(m_noImageBox);
    column->addStretch(1);
    return card;
}

QWidget *ServerLaunchSettingsPage::buildRenewCard() {
    QWidget *card = launchCardSurface();
    auto *row = new QHBoxLayout(card);
    const Spacing &space = tokens::spacing();
    row->setContentsMargins(space.l, space.l, space.l, space.l);
    row->setSpacing(space.s);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(space.xs);
    texts->addWidget(launchCardTitle(QStringLiteral("自动续费开关"), card));
    texts->addWidget(launchSecondaryText(QStringLiteral("开启后，服务器到期时将自动续费"), card));
    row->addLayout(texts, 1);
    m_renewSpinner =
        new BusySpinner(cloud_metrics::kInlineSpinnerSize, tokens::sizes().spinnerStroke, std::nullopt, card);
    m_renewSpinner->hide();
    row->addWidget(m_renewSpinner);
    m_renewText = new QLabel(card);
    row->addWidget(m_renewText);
    m_renew = new ToggleSwitch(QSize(44, 24), card);
    m_renew->setObjectName(QStringLiteral("autoRenewSwitch"));
    // The switch moves only when the API server has accepted the change.
    connect(m_renew, &ToggleSwitch::clicked, this, [this](bool on) {
        const QSignalBlocker block(m_renew);
        m_renew->setChecked(!on);
        updateAutoRenew(on);
    });
    row->addWidget(m_renew);
    return card;
}

void ServerLaunchSettingsPage::setServerId(const QString &serverId) {
    if (serverId == m_loadedServerId)
        return;
    m_serverId = serverId;
    loadServerData();
    m_args->setServerId(serverId);
}

void ServerLaunchSettingsPage::loadServerData() {
    m_loadedServerId = m_serverId;
    m_loaded = true;
    if (const cloud::CloudServerConstPtr server = m_services.servers.getServerById(m_serverId)) {
        m_name->setText(server->name);
        m_baselineName = server->name;
        m_startup->setPlainText(server->startup);
        m_imageRef = server->image;
        m_autoRenew = server->autoRenew == 1;
        m_images.clear();
        if (server->egg && server->egg->dockerImages)
            for (const auto &[label, image] : std::as_const(*server->egg->dockerImages))
                m_images.append({label, image});
    }
    QList<DropdownItem> items;
    for (const auto &entry : std::as_const(m_images))
        items.append({entry.first, entry.first});
    m_image->setItems(items);
    showImage();
    showRenew();
    showName();
}

bool ServerLaunchSettingsPage::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_name) {
        if (event->type() == QEvent::FocusIn) {
            m_baselineName = m_name->text();
        } else if (event->type() == QEvent::FocusOut) {
            const QString text = m_name->text();
            if (text != m_baselineName && !text.isEmpty())
                updateServerName(text);
        } else if (event->type() == QEvent::Resize) {
            const int side = m_nameSpinner->width();
            m_nameSpinner->move(m_name->width() - side - tokens::spacing().m, (m_name->height() - side) / 2);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ServerLaunchSettingsPage::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    applyWidth();
}

void ServerLaunchSettingsPage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    applyWidth();
}

void ServerLaunchSettingsPage::applyWidth() {
    const bool wide = window()->width() > kWideAbove;
    m_top->setTwoColumns(wide);
    m_middle->setTwoColumns(wide);
    m_args->setWide(wide);
}

void ServerLaunchSettingsPage::showName() {
    m_name->setFieldDisabled(m_updatingName);
    m_nameSpinner->setVisible(m_updatingName);
}

void ServerLaunchSettingsPage::showImage() {
    const bool hasImages = !m_images.isEmpty();
    m_imageBox->setVisible(hasImages);
    m_noImageBox->setVisible(!hasImages);
    m_image->setValue(dockerImageDisplayName(m_images, m_imageRef));
    m_image->setFieldEnabled(!m_updatingImage);
    m_imageSpinner->setVisible(m_updatingImage);
    m_currentImage->setText(QStringLiteral("当前环境: ") + m_imageRef);
}

void ServerLaunchSettingsPage::showRenew() {
    m_renewSpinner->setVisible(m_updatingAutoRenew);
    m_renewText->setVisible(!m_updatingAutoRenew);
    m_renew->setVisible(!m_updatingAutoRenew);
    m_renewText->setText(m_autoRenew ? QStringLiteral("开启自动续费") : QStringLiteral("关闭自动续费"));
    const QSignalBlocker block(m_renew);
    m_renew->setChecked(m_autoRenew);
}

void ServerLaunchSettingsPage::showReinstall() {
    AppButtonOptions look;
    look.text = QStringLiteral("重新安装服务器");
    look.loadingText = QStringLiteral("处理中...");
    look.isLoading = m_reinstalling;
    look.backgroundColor = tokens::status().error;
    look.textColor = ThemeHelper::onAccentColor();
    look.onPressed = [this] { showReinstallConfirmation(); };
    m_reinstall->setOptions(look);
}

void ServerLaunchSettingsPage::updateServerName(const QString &name) {
    if (m_updatingName || name.isEmpty())
        return;
    m_updatingName = true;
    m_baselineName = name;
    showName();
    m_tasks.start(runRename(this, m_services, m_serverId, name));
}

QCoro::Task<void> ServerLaunchSettingsPage::runRename(ServerLaunchSettingsPage *self, ServerManageServices services,
                                                      QString serverId, QString name) {
    bool ok = true;
    try {
        co_await self->m_tasks.guard(cloud::ServersApi(services.api).renameServer(serverId, name));
    } catch (const std::exception &) {
        ok = false;
    }
    if (ok) {
        services.servers.updateLaunchSettings(serverId, {.name = name});
        services.toasts.showSuccess(QStringLiteral("服务器名称已更新"));
    }
    self->m_updatingName = false;
    self->showName();
}

void ServerLaunchSettingsPage::updateAutoRenew(bool on) {
    if (m_updatingAutoRenew)
        return;
    m_updatingAutoRenew = true;
    showRenew();
    m_tasks.start(runAutoRenew(this, m_services, m_serverId, on));
}

QCoro::Task<void> ServerLaunchSettingsPage::runAutoRenew(ServerLaunchSettingsPage *self, ServerManageServices services,
                                                         QString serverId, bool on) {
    bool ok = true;
    try {
        co_await self->m_tasks.guard(cloud::ServersApi(services.api).updateAutoRenew(serverId, on ? 1 : 0));
    } catch (const std::exception &) {
        ok = false;
    }
    if (ok) {
        self->m_autoRenew = on;
        services.servers.updateLaunchSettings(serverId, {.autoRenew = on ? 1 : 0});
        services.toasts.showSuccess(QStringLiteral("自动续费状态已") +
                                    (on ? QStringLiteral("开启") : QStringLiteral("关闭")));
    }
    self->m_updatingAutoRenew = false;
    self->showRenew();
}

void ServerLaunchSettingsPage::updateDockerImage(const QString &label) {
    QString image;
    bool found = false;
    for (const auto &entry : std::as_const(m_images)) {
        if (entry.first == label) {
            image = entry.second;
            found = true;
            break;
        }
    }
    if (!found || m_updatingImage)
        return;
    m_updatingImage = true;
    showImage();
    m_tasks.start(runImage(this, m_services, m_serverId, label, image));
}

QCoro::Task<void> ServerLaunchSettingsPage::runImage(ServerLaunchSettingsPage *self, ServerManageServices services,
                                                     QString serverId, QString label, QString image) {
    bool ok = true;
    try {
        co_await self->m_tasks.guard(cloud::ServersApi(services.api).updateDockerImage(serverId, image));
    } catch (const std::exception &) {
        ok = false;
    }
    if (ok) {
        self->m_imageRef = image;
        services.servers.updateLaunchSettings(serverId, {.image = image});
        services.toasts.showSuccess(QStringLiteral("运行环境已更新为 ") + label);
    }
    self->m_updatingImage = false;
    self->showImage();
}

void ServerLaunchSettingsPage::showReinstallConfirmation() {
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("warning_amber");
    options.iconColor = tokens::status().warning;
    // The reinstall starts on its own so the dialog closes at once.
    options.onConfirm = [self = QPointer(this)]() -> QCoro::Task<void> {
        if (self && !self->m_reinstalling) {
            self->m_reinstalling = true;
            self->showReinstall();
            self->m_tasks.startOutliving(runReinstall(self, self->m_tasks.life(), self->m_services, self->m_serverId));
        }
        return []() -> QCoro::Task<void> { co_return; }();
    };
    showConfirmDialog(this, QStringLiteral("确认重新安装"),
                      QStringLiteral("本次重新安装不会清空你的服务器文件，但建议先备份你的存档。确认重新安装服务器？"),
                      options);
}

QCoro::Task<void> ServerLaunchSettingsPage::runReinstall(ServerLaunchSettingsPage *self, TaskScope::Life life,
                                                         ServerManageServices services, QString serverId) {
    bool ok = true;
    try {
        // unguarded: a reinstall once asked for is not aborted by the page going, and is told of (the life below)
        co_await cloud::ServersApi(services.api).reinstallServer(serverId);
    } catch (const std::exception &) {
        ok = false;
    }
    if (ok)
        services.toasts.showSuccess(QStringLiteral("服务器正在开始重新安装"));
    if (!life)
        co_return;
    self->m_reinstalling = false;
    self->showReinstall();
}

} // namespace kivo
