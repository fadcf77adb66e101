#include "cloud_server/server_manage/files/dialogs/ftp_info_dialog.h"

#include "cloud_server/server_manage/files/dialogs/file_dialog_parts.h"
#include "controls/icon_button.h"
#include "controls/tap_area.h"
#include "controls/text_button.h"
#include "dialogs/dialog_actions.h"
#include "models/cloud/cloud_server.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/status_colors.h"
#include "theme/tokens/type_scale.h"
#include "toasts/toaster.h"
#include "tooltips/custom_tooltip.h"
#include "views/rounded_box.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo::cloud {

namespace {
const QPoint kFtpTipOffset(0, 16);
} // namespace

QString FtpInfoDialog::address(const CloudServer &server) {
    return QStringLiteral("sftp://") + server.allocation.ipAlias + QLatin1Char(':') +
           QString::number(server.allocation.port);
}

FtpInfoDialog::FtpInfoDialog(QWidget *context, const CloudServer &server, ServerManageServices services)
    : OverlayDialog(context), m_services(std::move(services)), m_address(address(server)), m_user(server.sftpUsername) {
    setObjectName(QStringLiteral("ftpInfoDialog"));
    setPanelShape(tokens::radius().dialog, false);
    const auto &space = tokens::spacing();
    const auto &type = tokens::type();
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(space.xxl, space.xxl, space.xxl, space.l);
    column->setSpacing(space.l);
    column->addLayout(FileDialogParts::titleRow(
        FileDialogParts::icon(QStringLiteral("dns"), tokens::sizes().iconLarge, ThemeHelper::primaryColor(), panel()),
        FileDialogParts::text(QStringLiteral("SFTP 连接信息"), type.title, type.bold, {}, panel())));
    column->addWidget(valueRow(QStringLiteral("SFTP 地址"), m_address, m_copyAddress));
    column->addWidget(valueRow(QStringLiteral("用户名"), m_user, m_copyUser));
    column->addWidget(FileDialogParts::note(QStringLiteral("info"), QStringLiteral("你的 SFTP 密码与柯沃登录密码相同"),
                                            tokens::status().warning, tokens::radius().medium, type.label, type.medium,
                                            panel()));

    m_guide = new TapArea([this] { openGuide(); }, panel());
    m_guide->setObjectName(QStringLiteral("sftpGuide"));
    m_guide->setCursor(Qt::PointingHandCursor);
    auto *guide = new QHBoxLayout(m_guide);
    guide->setContentsMargins(0, 0, 0, 0);
    guide->setSpacing(space.xs);
    auto *guideIcon = FileDialogParts::icon(QStringLiteral("help_outline"), tokens::sizes().iconSmall,
                                            ThemeHelper::primaryColor(), m_guide);
    auto *guideText = FileDialogParts::text(QStringLiteral("SFTP 使用教程"), type.body, type.regular,
                                            ThemeHelper::primaryColor(), m_guide);
    for (QWidget *part : {static_cast<QWidget *>(guideIcon), static_cast<QWidget *>(guideText)}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        guide->addWidget(part);
    }
    column->addWidget(m_guide, 0, Qt::AlignLeft);

    auto *closeButton = new TextButton(QStringLiteral("关闭"), TextButton::Tone::primary, panel());
    connect(closeButton, &TextButton::clicked, this, [this] { close(); });
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(closeButton);
    column->addLayout(actions);
}

QWidget *FtpInfoDialog::valueRow(const QString &label, const QString &value, IconButton *&copyButton) {
    const auto &space = tokens::spacing();
    const auto &type = tokens::type();
    auto *row = new QWidget(panel());
    row->setFixedWidth(DialogActions::bodyWidth());
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(space.xs);
    column->addWidget(FileDialogParts::text(label, type.body, type.regular, ThemeHelper::secondaryTextColor(), row));

    auto *box = new RoundedBox([] { return ThemeHelper::backgroundColor(); }, tokens::radius().small, row);
    box->setObjectName(QStringLiteral("ftpValueBox"));
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(space.m, space.xs, space.xs, space.xs);
    line->setSpacing(space.s);
    auto *text = FileDialogParts::text(value, type.body, type.regular, {}, box);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(text, 1);
    copyButton = new IconButton(
        QStringLiteral("content_copy"),
        IconButton::Style{.look = IconButton::Look::disc,
                          .box = tokens::sizes().headerButton,
                          .glyph = tokens::sizes().iconSmall,
                          .color = [] { return ThemeHelper::primaryColor(); },
                          .fill = {},
                          .hoverFill = [] { return ThemeHelper::hoverColor(); },
                          .inset = 0,
                          .radius = tokens::radius().small},
        [this, value] { copy(value); }, box);
    new CustomTooltip(QStringLiteral("复制到剪贴板"), copyButton, false, kFtpTipOffset);
    line->addWidget(copyButton);
    column->addWidget(box);
    return row;
}

void FtpInfoDialog::copy(const QString &text) {
    QApplication::clipboard()->setText(text);
    m_services.toasts.showSuccess(QStringLiteral("已复制到剪贴板"));
}

void FtpInfoDialog::openGuide() {
    // Whether the browser took it is not this dialog's concern.
    const QUrl url(m_services.helpSiteUrl + QStringLiteral("/post/15"));
    if (m_services.openUrl && url.isValid())
        m_services.openUrl(url);
}

QCoro::Task<void> FtpInfoDialog::show(QWidget *context, const CloudServer *server, ServerManageServices services) {
    auto *dialog = new FtpInfoDialog(context, *server, std::move(services));
    dialog->open();
    auto closing = dialog->result();
    co_await closing;
}

} // namespace kivo::cloud
