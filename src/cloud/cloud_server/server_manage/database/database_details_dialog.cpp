#include "cloud_server/server_manage/database/database_details_dialog.h"

#include "api/cloud/servers_api.h"
#include "cloud_server/server_manage/database/detail_row_look.h"
#include "cloud_server/server_manage/database/password_item.h"
#include "controls/app_button.h"
#include "controls/icon_button.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/dialog_title_row.h"
#include "style/app_style.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/status_colors.h"
#include "toasts/toaster.h"
#include "views/vertical_scroll_area.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kDetailsPanelWidth = 520;
constexpr qreal kDetailsMostHeight = 0.8;

QString jdbcEncoded(const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

} // namespace

QString DatabaseDetailsDialog::jdbcText(const cloud::ServerDatabase &database) {
    const QString password = database.databasePassword ? database.databasePassword->password : QString();
    return QStringLiteral("jdbc:mysql://") + database.host.address + QLatin1Char(':') +
           QString::number(database.host.port) + QLatin1Char('/') + jdbcEncoded(database.name) +
           QStringLiteral("?user=") + jdbcEncoded(database.username) + QStringLiteral("&password=") +
           jdbcEncoded(password) + QStringLiteral("&useUnicode=true&characterEncoding=utf-8&useSSL=false");
}

DatabaseDetailsDialog *DatabaseDetailsDialog::show(QWidget *context, ApiService &api, Toaster &toasts,
                                                   const cloud::ServerDatabase &database,
                                                   std::function<void()> onChanged, const QString &serverId) {
    auto *dialog = new DatabaseDetailsDialog(context, api, toasts, database, std::move(onChanged), serverId);
    dialog->open();
    return dialog;
}

DatabaseDetailsDialog::DatabaseDetailsDialog(QWidget *context, ApiService &api, Toaster &toasts,
                                             cloud::ServerDatabase database, std::function<void()> onChanged,
                                             QString serverId)
    : OverlayDialog(context), m_api(api), m_toasts(toasts), m_database(std::move(database)),
      m_onChanged(std::move(onChanged)), m_serverId(std::move(serverId)) {
    setObjectName(QStringLiteral("databaseDetailsDialog"));
    const Spacing &space = tokens::spacing();
    auto *outer = new QVBoxLayout(panel());
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = verticalScrollArea(panel());
    auto *body = new QWidget;
    m_body = body;
    AppStyle::setSurface(body, AppStyle::Surface::transparent);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(space.xxl, space.xxl, space.xxl, space.xl);
    column->setSpacing(space.l);
    auto *head = new QHBoxLayout;
    head->addWidget(new DialogTitleRow(QStringLiteral("数据库详情"), QStringLiteral("storage"), std::nullopt, body), 1);
    auto *closeButton = new IconButton(
        QStringLiteral("close"), DetailRowLook::glyphButton(), [this] { close(); }, body);
    closeButton->setObjectName(QStringLiteral("detailsCloseButton"));
    head->addWidget(closeButton, 0, Qt::AlignTop);
    column->addLayout(head);
    addRow(column, QStringLiteral("数据库名称"), m_database.name, false);
    addRow(column, QStringLiteral("数据库主机地址"), m_database.host.fullAddress(), false);
    addRow(column, QStringLiteral("连接IP白名单"), m_database.connections_from, false);
    addRow(column, QStringLiteral("用户名"), m_database.username, false);
    m_password = new PasswordItem(m_database.databasePassword ? m_database.databasePassword->password : QString(),
                                  m_toasts, body);
    column->addWidget(m_password);
    addRow(column, QStringLiteral("JDBC 连接代码"), jdbcText(m_database), true);
    m_reset = new AppButton({}, body);
    m_reset->setObjectName(QStringLiteral("resetPasswordButton"));
    column->addWidget(m_reset, 0, Qt::AlignRight);
    showResetting();
    scroll->setWidget(body);
    scroll->setFixedWidth(kDetailsPanelWidth);
    outer->addWidget(scroll);
}

QRect DatabaseDetailsDialog::panelGeometry(const QSize &hint) const {
    Q_UNUSED(hint);
    const int want =
        m_body->hasHeightForWidth() ? m_body->heightForWidth(kDetailsPanelWidth) : m_body->sizeHint().height();
    const int height = qMin(want, int(this->height() * kDetailsMostHeight));
    return QRect((width() - kDetailsPanelWidth) / 2, (this->height() - height) / 2, kDetailsPanelWidth, height);
}

void DatabaseDetailsDialog::addRow(QVBoxLayout *column, const QString &label, const QString &value, bool multiLine) {
    const Spacing &space = tokens::spacing();
    QWidget *parent = column->parentWidget();
    auto *row = new QVBoxLayout;
    row->setSpacing(space.xs);
    auto *title = new QLabel(label, parent);
    AppStyle::setTextRole(title, AppStyle::TextRole::secondary);
    row->addWidget(title);
    QWidget *box = DetailRowLook::frame(parent);
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(space.m, space.xs, space.xs, space.xs);
    auto *text = new QLabel(value, box);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(multiLine);
    if (multiLine) {
        // A connection text has no spaces: it may break after each of its separators. Its copy button copies it.
        QString shown = value;
        for (const QChar separator : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('&'), QLatin1Char('=')})
            shown.replace(separator, QString(separator) + QChar(0x200B));
        text->setText(shown);
        text->setMinimumWidth(1);
    } else {
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    line->addWidget(text, 1);
    auto copy = [this, label, value] {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(value);
        m_toasts.showSuccess(label + QStringLiteral(" 已复制到剪贴板"));
    };
    line->addWidget(new IconButton(QStringLiteral("content_copy"), DetailRowLook::glyphButton(), copy, box), 0,
                    multiLine ? Qt::AlignTop : Qt::AlignVCenter);
    row->addWidget(box);
    column->addLayout(row);
    m_rows.insert(label, value);
    m_copies.insert(label, copy);
}

QString DatabaseDetailsDialog::rowValue(const QString &label) const { return m_rows.value(label); }

void DatabaseDetailsDialog::copyRow(const QString &label) {
    if (const auto copy = m_copies.value(label))
        copy();
}

void DatabaseDetailsDialog::showResetting() {
    AppButtonOptions look;
    look.text = QStringLiteral("重置密码");
    look.loadingText = QStringLiteral("重置中...");
    look.isLoading = m_resetting;
    look.onPressed = [this] { resetPassword(); };
    m_reset->setOptions(look);
}

void DatabaseDetailsDialog::resetPassword() {
    if (m_resetting)
        return;
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("warning_amber");
    options.iconColor = tokens::status().warning;
    options.onConfirm = [self = QPointer(this)]() -> QCoro::Task<void> {
        if (!self)
            return []() -> QCoro::Task<void> { co_return; }();
        self->m_resetting = true;
        self->showResetting();
        return runReset(self, &self->m_api, &self->m_toasts, self->m_serverId, self->m_database.id, self->m_onChanged);
    };
    showConfirmDialog(this, QStringLiteral("重置密码确认"),
                      QStringLiteral("确定要重置数据库\"") + m_database.name +
                          QStringLiteral("\"的密码吗？重置后原密码将失效。"),
                      options);
}

QCoro::Task<void> DatabaseDetailsDialog::runReset(QPointer<DatabaseDetailsDialog> self, ApiService *api,
                                                  Toaster *toasts, QString serverId, QString databaseId,
                                                  std::function<void()> onChanged) {
    bool ok = true;
    try {
        co_await cloud::ServersApi(*api).resetDatabasePassword(serverId, databaseId);
    } catch (const std::exception &) {
        ok = false;
    }
    if (ok)
        toasts->showSuccess(QStringLiteral("数据库密码重置成功，请重新查看详情获取新密码"));
    if (!self || self->isClosing())
        co_return;
    if (!ok) {
        self->m_resetting = false;
        self->showResetting();
        co_return;
    }
    self->close();
    if (onChanged)
        onChanged();
}

} // namespace kivo
