#include "cloud_server/server_manage/files/dialogs/decompress_waiting_dialog.h"

#include "api/cloud/servers_api.h"
#include "cloud_server/server_manage/files/dialogs/file_dialog_parts.h"
#include "controls/app_button.h"
#include "dialogs/dialog_actions.h"
#include "style/icon_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/status_colors.h"
#include "theme/tokens/type_scale.h"
#include "views/busy_spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo::cloud {

DecompressWaitingDialog::DecompressWaitingDialog(QWidget *context, ApiService &api, QString serverId, QString path,
                                                 QString fileName, std::function<void()> onCompleted)
    : OverlayDialog(context), m_onCompleted(std::move(onCompleted)) {
    setObjectName(QStringLiteral("decompressWaitingDialog"));
    setBarrierDismissible(false);
    const auto &space = tokens::spacing();
    const auto &type = tokens::type();
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(space.xxl, space.xxl, space.xxl, space.l);
    column->setSpacing(space.m);
    m_icon = new QLabel(panel());
    m_title = FileDialogParts::text(QString(), type.dialogTitle, type.bold, {}, panel());
    m_title->setObjectName(QStringLiteral("decompressTitle"));
    column->addLayout(FileDialogParts::titleRow(m_icon, m_title));

    auto *file = FileDialogParts::text(QStringLiteral("文件: ") + fileName, type.body, type.bold, {}, panel());
    file->setFixedWidth(DialogActions::bodyWidth());
    file->setWordWrap(true);
    column->addWidget(file);
    m_message = FileDialogParts::text(QString(), type.body, type.regular, {}, panel());
    m_message->setObjectName(QStringLiteral("decompressMessage"));
    m_message->setWordWrap(true);
    m_message->setFixedWidth(DialogActions::bodyWidth());
    column->addWidget(m_message);
    m_detail = FileDialogParts::text(QString(), type.caption, type.regular,
                                     ThemeHelper::withOpacity(ThemeHelper::errorColor(), 0.8), panel());
    m_detail->setWordWrap(true);
    m_detail->setFixedWidth(DialogActions::bodyWidth());
    m_detail->hide();
    column->addWidget(m_detail);
    m_spinner = new BusySpinner(tokens::sizes().spinnerLarge, tokens::sizes().spinnerStroke, std::nullopt, panel());
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_actions = new QHBoxLayout;
    m_actions->addStretch(1);
    column->addLayout(m_actions);

    setTitle(QStringLiteral("archive"), ThemeHelper::primaryColor(), QStringLiteral("正在解压"));
    m_message->setText(QStringLiteral("正在解压文件，请稍候...\n解压时长取决于压缩包大小，请耐心等待"));
    m_tasks.start(run(this, &api, std::move(serverId), std::move(path), std::move(fileName)));
}

void DecompressWaitingDialog::setTitle(const QString &icon, const QColor &color, const QString &title) {
    const int size = tokens::sizes().iconLarge;
    m_icon->setFixedSize(size, size);
    m_icon->setPixmap(IconFont::pixmap(icon, size, color, devicePixelRatioF()));
    m_icon->setProperty("iconName", icon);
    m_title->setText(title);
}

QString DecompressWaitingDialog::title() const { return m_title->text(); }
QString DecompressWaitingDialog::message() const { return m_message->text(); }
QString DecompressWaitingDialog::detail() const { return m_detail->isHidden() ? QString() : m_detail->text(); }

QCoro::Task<void> DecompressWaitingDialog::run(DecompressWaitingDialog *self, ApiService *api, QString serverId,
                                               QString path, QString fileName) {
    ServersApi servers(*api);
    try {
        co_await self->m_tasks.guard(servers.decompressFile(serverId, path, fileName));
    } catch (const std::exception &e) {
        if (!self->isClosing())
            self->finishWith(State::failed, QString::fromUtf8(e.what()));
        co_return;
    }
    if (!self->isClosing())
        self->finishWith(State::done, QString());
}

void DecompressWaitingDialog::finishWith(State state, const QString &detail) {
    m_state = state;
    m_spinner->hide();
    const bool done = state == State::done;
    if (done) {
        setTitle(QStringLiteral("check_circle"), tokens::status().success, QStringLiteral("解压完成"));
        m_message->setText(QStringLiteral("解压已完成，文件已解压至当前目录"));
        m_message->setStyleSheet(
            QStringLiteral("color: %1;").arg(cssColor(ThemeHelper::withOpacity(tokens::status().success, 0.8))));
    } else {
        setTitle(QStringLiteral("error"), ThemeHelper::errorColor(), QStringLiteral("解压失败"));
        m_message->setText(QStringLiteral("解压失败"));
        m_message->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ThemeHelper::errorColor())));
        m_detail->setText(detail);
        m_detail->setVisible(!detail.isEmpty());
    }
    m_action = DialogActions::confirmButton(
        done ? QStringLiteral("确定") : QStringLiteral("关闭"), QString(),
        [this, done] {
            if (isClosing())
                return;
            close(done);
            // The caller reloads the folder only after a success.
            if (done && m_onCompleted) {
                auto onCompleted = m_onCompleted;
                onCompleted();
            }
        },
        panel());
    m_actions->addWidget(m_action);
    relayout();
}

QCoro::Task<void> DecompressWaitingDialog::show(QWidget *context, ApiService *api, QString path, QString fileName,
                                                std::function<void()> onCompleted, QString serverId) {
    auto *dialog = new DecompressWaitingDialog(context, *api, std::move(serverId), std::move(path), std::move(fileName),
                                               std::move(onCompleted));
    dialog->open();
    auto closing = dialog->result();
    co_await closing;
}

} // namespace kivo::cloud
