#include "cloud_server/server_manage/database/create_database_dialog.h"

#include "api/cloud/servers_api.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/text_button.h"
#include "dialogs/dialog_actions.h"
#include "dialogs/dialog_title_row.h"
#include "style/app_style.h"
#include "theme/tokens/spacing.h"
#include "toasts/toaster.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

namespace {

QLabel *databaseFieldError(QWidget *parent) {
    auto *label = new QLabel(parent);
    AppStyle::setTextRole(label, AppStyle::TextRole::error);
    label->hide();
    return label;
}

// Shows the message under a field; true when the field passes.
bool checkDatabaseField(AppTextField *field, QLabel *error, const QString &message) {
    const bool ok = !field->text().isEmpty();
    error->setText(message);
    error->setVisible(!ok);
    return ok;
}

} // namespace

CreateDatabaseDialog *CreateDatabaseDialog::show(QWidget *context, ApiService &api, Toaster &toasts,
                                                 std::function<void()> onSuccess, const QString &serverId) {
    auto *dialog = new CreateDatabaseDialog(context, api, toasts, std::move(onSuccess), serverId);
    dialog->open();
    return dialog;
}

CreateDatabaseDialog::CreateDatabaseDialog(QWidget *context, ApiService &api, Toaster &toasts,
                                           std::function<void()> onSuccess, QString serverId)
    : OverlayDialog(context), m_api(api), m_toasts(toasts), m_onSuccess(std::move(onSuccess)),
      m_serverId(std::move(serverId)) {
    setObjectName(QStringLiteral("createDatabaseDialog"));
    setBarrierDismissible(false);
    const Spacing &space = tokens::spacing();
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(space.xxl, space.xxl, space.xxl, space.l);
    column->setSpacing(space.xs);
    column->addWidget(
        new DialogTitleRow(QStringLiteral("创建新数据库"), QStringLiteral("storage"), std::nullopt, panel()));
    column->addSpacing(space.xl);
    column->addWidget(new QLabel(QStringLiteral("数据库名称"), panel()));
    m_name = new AppTextField(QStringLiteral("请输入数据库名称"), panel());
    m_name->setObjectName(QStringLiteral("databaseNameField"));
    m_name->setFixedWidth(DialogActions::bodyWidth());
    column->addWidget(m_name);
    m_nameError = databaseFieldError(panel());
    column->addWidget(m_nameError);
    column->addSpacing(space.m);
    column->addWidget(new QLabel(QStringLiteral("连接IP白名单"), panel()));
    m_remote = new AppTextField(QStringLiteral("请输入连接IP白名单"), panel());
    m_remote->setObjectName(QStringLiteral("databaseRemoteField"));
    m_remote->setText(QStringLiteral("%"));
    m_remote->setFixedWidth(DialogActions::bodyWidth());
    column->addWidget(m_remote);
    m_remoteError = databaseFieldError(panel());
    column->addWidget(m_remoteError);
    auto *note = new QLabel(QStringLiteral("允许哪些IP地址连接数据库，\"%\"表示允许所有IP连接"), panel());
    AppStyle::setTextRole(note, AppStyle::TextRole::secondary);
    note->setWordWrap(true);
    note->setFixedWidth(DialogActions::bodyWidth());
    column->addWidget(note);
    column->addSpacing(space.xl);
    m_cancel = new TextButton(QStringLiteral("取消"), TextButton::Tone::secondary, panel());
    connect(m_cancel, &TextButton::clicked, this, [this] {
        if (!m_creating)
            close(false);
    });
    m_create = DialogActions::confirmButton(
        QStringLiteral("创建"), QString(), [this] { submit(); }, panel());
    column->addLayout(DialogActions::row(m_cancel, m_create));
}

void CreateDatabaseDialog::setCreating(bool creating) {
    m_creating = creating;
    m_create->setLoading(creating);
    m_cancel->setEnabled(!creating);
    m_name->setFieldDisabled(creating);
    m_remote->setFieldDisabled(creating);
}

void CreateDatabaseDialog::submit() {
    if (m_creating)
        return;
    const bool nameOk = checkDatabaseField(m_name, m_nameError, QStringLiteral("请输入数据库名称"));
    const bool remoteOk = checkDatabaseField(m_remote, m_remoteError, QStringLiteral("请输入连接IP白名单"));
    if (!nameOk || !remoteOk)
        return;
    setCreating(true);
    m_tasks.start(runCreate(this, &m_api, &m_toasts, m_serverId, m_name->text(), m_remote->text(), m_onSuccess));
}

QCoro::Task<void> CreateDatabaseDialog::runCreate(CreateDatabaseDialog *self, ApiService *api, Toaster *toasts,
                                                  QString serverId, QString name, QString remote,
                                                  std::function<void()> onSuccess) {
    bool ok = true;
    try {
        co_await self->m_tasks.guard(cloud::ServersApi(*api).createDatabase(serverId, name, remote));
    } catch (const std::exception &) {
        ok = false;
    }
    if (self->isClosing())
        co_return;
    if (!ok) {
        self->setCreating(false);
        co_return;
    }
    self->close(true);
    toasts->showSuccess(QStringLiteral("数据库\"") + name + QStringLiteral("\"创建成功"));
    if (onSuccess)
        onSuccess();
}

} // namespace kivo
