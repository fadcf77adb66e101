#include "pages/channel/widgets/create_group_dialog.h"

#include "api/channel/channel_son_group_api.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/text_button.h"
#include "dialogs/dialog_actions.h"
#include "dialogs/dialog_title_row.h"
#include "pages/channel/widgets/create_request.h"

#include <QTimer>
#include <QVBoxLayout>

namespace kivo {

CreateGroupDialog::CreateGroupDialog(QWidget *context, ApiService &api, QString channelId,
                                     std::function<void()> onSuccess)
    : OverlayDialog(context), m_api(api), m_groups(api), m_channelId(std::move(channelId)),
      m_onSuccess(std::move(onSuccess)) {
    setObjectName(QStringLiteral("createGroupDialog"));
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(0);
    column->addWidget(
        new DialogTitleRow(QStringLiteral("创建分组"), QStringLiteral("create_new_folder"), std::nullopt, panel()));
    column->addSpacing(20);
    m_name = new AppTextField(QStringLiteral("请输入分组名称"), panel());
    m_name->setObjectName(QStringLiteral("createGroupName"));
    m_name->setFixedWidth(DialogActions::bodyWidth());
    column->addWidget(m_name);
    column->addSpacing(20);
    m_cancel = new TextButton(QStringLiteral("取消"), TextButton::Tone::secondary, panel());
    connect(m_cancel, &TextButton::clicked, this, [this] {
        if (!m_loading)
            close(false);
    });
    m_confirm = DialogActions::confirmButton(
        QStringLiteral("确定"), QString(), [this] { handleConfirm(); }, panel());
    column->addLayout(DialogActions::row(m_cancel, m_confirm));
    connect(m_name, &QLineEdit::returnPressed, this, &CreateGroupDialog::handleConfirm);
    QTimer::singleShot(0, m_name, qOverload<>(&QWidget::setFocus));
}

void CreateGroupDialog::setLoading(bool loading) {
    m_loading = loading;
    m_confirm->setLoading(loading);
    m_cancel->setEnabled(!loading);
}

void CreateGroupDialog::handleConfirm() {
    const QString name = m_name->text().trimmed();
    if (name.isEmpty() || m_loading)
        return;
    setLoading(true);
    QPointer self(this);
    // A creation once asked for is not aborted by the dialog going: the list is reloaded all the same.
    m_tasks.startOutliving(runCreateRequest(
        this, m_groups.createGroup(m_channelId, name), [self](bool busy) { self->setLoading(busy); }, m_onSuccess));
}

} // namespace kivo
