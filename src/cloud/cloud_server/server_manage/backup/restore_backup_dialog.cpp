#include "cloud_server/server_manage/backup/restore_backup_dialog.h"

#include "controls/tap_area.h"

#include "api/cloud/servers_api.h"
#include "cloud_server/server_manage/backup/backup_name_line.h"
#include "controls/app_button.h"
#include "controls/text_button.h"
#include "dialogs/dialog_actions.h"
#include "dialogs/dialog_title_row.h"
#include "style/app_style.h"
#include "style/style_sheet.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/status_colors.h"
#include "theme/tokens/type_scale.h"
#include "toasts/toaster.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace kivo {

namespace {

QLabel *bodyText(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFixedWidth(DialogActions::bodyWidth());
    QFont f = label->font();
    f.setPixelSize(tokens::type().body);
    label->setFont(f);
    return label;
}

} // namespace

RestoreBackupDialog::RestoreBackupDialog(QWidget *context, ApiService &api, Toaster &toasts, cloud::ServerBackup backup,
                                         QString serverId)
    : OverlayDialog(context), m_api(api), m_toasts(toasts), m_backup(std::move(backup)),
      m_serverId(std::move(serverId)) {
    setObjectName(QStringLiteral("restoreBackupDialog"));
    const Spacing &space = tokens::spacing();
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(space.xxl, space.xxl, space.xxl, space.l);
    column->setSpacing(space.l);
    column->addWidget(
        new DialogTitleRow(QStringLiteral("确认恢复"), QStringLiteral("restore"), tokens::status().info, panel()));
    column->addWidget(bodyText(QStringLiteral("该服务器将停止以恢复备份。备份开始后，您将无法控制服务器电源状态、"
                                              "访问文件管理器或创建其他备份直到它完成。您确定要恢复以下备份吗？"),
                               panel()));
    column->addWidget(new BackupNameLine(m_backup, true, panel()));

    // The whole row flips the choice; the box sets it to its own state.
    m_row = new QWidget(panel());
    m_row->setObjectName(QStringLiteral("restoreTruncateRow"));
    tapOn(m_row, [this] {
        if (!m_restoring)
            setTruncate(!m_truncate);
    });
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(space.xxs);
    auto *title = new QLabel(QStringLiteral("删除文件"), m_row);
    QFont bold = title->font();
    bold.setPixelSize(tokens::type().body);
    bold.setWeight(tokens::type().medium);
    title->setFont(bold);
    texts->addWidget(title);
    auto *hint = new QLabel(QStringLiteral("在恢复此备份之前删除所有文件和文件夹。"), m_row);
    AppStyle::setTextRole(hint, AppStyle::TextRole::secondary);
    texts->addWidget(hint);
    row->addLayout(texts, 1);
    m_box = new QCheckBox(m_row);
    m_box->setObjectName(QStringLiteral("restoreTruncateBox"));
    connect(m_box, &QCheckBox::clicked, this, [this](bool checked) { setTruncate(checked); });
    const auto restyle = [this] {
        m_box->setStyleSheet(
            StyleSheet::choiceIndicators(ThemeHelper::primaryColor(), ThemeHelper::secondaryTextColor()));
    };
    restyle();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, m_box, restyle);
    row->addWidget(m_box, 0, Qt::AlignVCenter);
    column->addWidget(m_row);

    QLabel *warning =
        bodyText(QStringLiteral("警告：此操作将使服务器回退到备份时的状态，可能会导致数据丢失！"), panel());
    AppStyle::setTextRole(warning, AppStyle::TextRole::error);
    column->addWidget(warning);

    m_cancel = new TextButton(QStringLiteral("取消"), TextButton::Tone::secondary, panel());
    connect(m_cancel, &TextButton::clicked, this, [this] {
        if (!m_restoring)
            close(false);
    });
    m_restore = DialogActions::confirmButton(
        QStringLiteral("恢复"), QString(), [this] { confirm(); }, panel());
    column->addLayout(DialogActions::row(m_cancel, m_restore));
    // Restoring overwrites the server's files: a stray Enter presses nothing.
    setFocusesFirstButton(false);
}

RestoreBackupDialog *RestoreBackupDialog::show(QWidget *context, ApiService &api, Toaster &toasts,
                                               const cloud::ServerBackup &backup, const QString &serverId) {
    auto *dialog = new RestoreBackupDialog(context, api, toasts, backup, serverId);
    dialog->open();
    return dialog;
}

void RestoreBackupDialog::setTruncate(bool truncate) {
    m_truncate = truncate;
    m_box->setChecked(truncate);
}

void RestoreBackupDialog::setRestoring(bool restoring) {
    m_restoring = restoring;
    m_restore->setLoading(restoring);
    m_cancel->setEnabled(!restoring);
}

void RestoreBackupDialog::confirm() {
    if (m_restoring || isClosing())
        return;
    m_tasks.start(restore());
}

QCoro::Task<void> RestoreBackupDialog::restore() {
    setRestoring(true);
    Toaster &toasts = m_toasts;
    try {
        auto restoring = cloud::ServersApi(m_api).restoreBackup(m_serverId, m_backup.uuid, m_truncate);
        co_await m_tasks.guard(std::move(restoring));
    } catch (const std::exception &) {
        // The request layer has shown why; the dialog gets ready again.
        if (!isClosing())
            setRestoring(false);
        co_return;
    }
    toasts.showInfo(QStringLiteral("回档已开始"));
    if (!isClosing())
        close(true);
}

} // namespace kivo
