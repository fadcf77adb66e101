#include "cloud_server/server_manage/files/dialogs/upload_type_dialog.h"

#include "cloud_server/server_manage/files/dialogs/file_dialog_parts.h"
#include "cloud_server/server_manage/files/dialogs/option_card.h"
#include "controls/text_button.h"
#include "dialogs/dialog_actions.h"
#include "dialogs/dialog_title_row.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/status_colors.h"
#include "theme/tokens/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo::cloud {

UploadTypeDialog::UploadTypeDialog(QWidget *context) : OverlayDialog(context) {
    setObjectName(QStringLiteral("uploadTypeDialog"));
    const auto &space = tokens::spacing();
    const auto &type = tokens::type();
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(space.xxl, space.xxl, space.xxl, space.l);
    column->setSpacing(space.m);
    column->addWidget(
        new DialogTitleRow(QStringLiteral("选择上传类型"), QStringLiteral("cloud_upload"), std::nullopt, panel()));

    m_files = new OptionCard(
        QStringLiteral("insert_drive_file"), QStringLiteral("上传文件"), QStringLiteral("选择一个或多个文件进行上传"),
        [this] { close(static_cast<int>(UploadType::files)); }, panel());
    m_folder = new OptionCard(
        QStringLiteral("folder"), QStringLiteral("上传文件夹"),
        QStringLiteral("上传整个文件夹，将保留内部目录结构，但不包含外层文件夹本身"),
        [this] { close(static_cast<int>(UploadType::folder)); }, panel());
    for (OptionCard *card : {m_files, m_folder}) {
        card->setFixedWidth(DialogActions::bodyWidth());
        column->addWidget(card);
    }

    column->addSpacing(space.xs);
    column->addWidget(FileDialogParts::text(QStringLiteral("注意事项"), type.body, type.bold, {}, panel()));
    const QColor warning = tokens::status().warning;
    const struct {
        QString icon;
        QColor color;
        QString text;
    } notes[] = {
        {QStringLiteral("warning"), ThemeHelper::errorColor(),
         QStringLiteral("文件上传过程中请勿离开当前页面，否则将导致上传任务中断。")},
        {QStringLiteral("info"), warning,
         QStringLiteral(
             "上传文件数量过多的文件夹时，建议打包成压缩文件上传，避免可能出现网络原因导致部分文件上传失败。")},
        {QStringLiteral("info"), warning,
         QStringLiteral("支持拖放文件上传，如果你是以“管理员身份”运行，那么这个功能会失效。")},
    };
    for (const auto &note : notes) {
        auto *box = FileDialogParts::note(note.icon, note.text, note.color, tokens::radius().medium, type.caption,
                                          type.medium, panel());
        box->setFixedWidth(DialogActions::bodyWidth());
        column->addWidget(box);
    }

    m_cancel = new TextButton(QStringLiteral("取消"), TextButton::Tone::secondary, panel());
    connect(m_cancel, &TextButton::clicked, this, [this] { close(static_cast<int>(UploadType::cancel)); });
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(m_cancel);
    column->addLayout(actions);
}

std::optional<UploadType> UploadTypeDialog::answerOf(const QVariant &result) {
    if (!result.isValid())
        return std::nullopt;
    return static_cast<UploadType>(result.toInt());
}

QCoro::Task<std::optional<UploadType>> UploadTypeDialog::show(QWidget *context) {
    auto *dialog = new UploadTypeDialog(context);
    dialog->open();
    auto closing = dialog->result();
    const QVariant result = co_await closing;
    co_return answerOf(result);
}

} // namespace kivo::cloud
