#include "pages/channel/settings/group_basic_settings_page.h"

#include "api/channel/channel_son_group_api.h"
#include "controls/app_text_field.h"
#include "controls/save_bar.h"
#include "pages/channel/settings/settings_form_parts.h"
#include "services/api_service.h"
#include "toasts/toaster.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace kivo {

GroupBasicSettingsPage::GroupBasicSettingsPage(ApiService &api, Toaster &toasts, QString groupId, QString groupName,
                                               QWidget *parent)
    : QWidget(parent), m_api(api), m_toasts(toasts), m_groupId(std::move(groupId)), m_storedName(std::move(groupName)) {
    setObjectName(QStringLiteral("GroupBasicSettingsPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    column->addWidget(SettingsFormParts::heading(QStringLiteral("分组基本设置"), this));
    column->addWidget(SettingsFormParts::subtitle(QStringLiteral("管理分组的基本信息和设置"), this));
    column->addSpacing(24);
    column->addWidget(SettingsFormParts::label(QStringLiteral("分组名称"), this));
    m_name = new AppTextField(QStringLiteral("请输入分组名称"), this);
    m_name->setText(m_storedName);
    column->addWidget(m_name);
    column->addStretch();
    connect(m_name, &QLineEdit::textChanged, this, &GroupBasicSettingsPage::updateChanged);

    m_saveBar = new SaveBar(this);
    connect(m_saveBar, &SaveBar::saveRequested, this, &GroupBasicSettingsPage::save);
    connect(m_saveBar, &SaveBar::resetRequested, this, &GroupBasicSettingsPage::reset);
}

void GroupBasicSettingsPage::updateChanged() {
    const bool changed = m_name->text() != m_storedName;
    if (changed == m_changed)
        return;
    m_changed = changed;
    m_saveBar->setBarVisible(changed);
}

void GroupBasicSettingsPage::setSaving(bool saving) {
    m_saving = saving;
    m_saveBar->setSaving(saving);
}

void GroupBasicSettingsPage::save() {
    if (!m_changed || m_saving)
        return;
    const QString typed = m_name->text();
    const QString name = typed.trimmed();
    if (name.isEmpty()) {
        m_toasts.showError(QStringLiteral("分组名称不能为空"));
        return;
    }
    setSaving(true);
    m_tasks.start(runSave(name, typed));
}

QCoro::Task<void> GroupBasicSettingsPage::runSave(QString name, QString typed) {
    std::optional<QString> error;
    try {
        // The page says what failed; the request layer stays quiet.
        ChannelSonGroupApi groups(m_api.quiet());
        co_await m_tasks.guard(groups.saveGroupAssistance(m_groupId, name));
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    setSaving(false);
    if (error) {
        m_toasts.showError(QStringLiteral("保存失败：") + *error);
        co_return;
    }
    m_toasts.showSuccess(QStringLiteral("分组设置已保存"));
    // Later comparisons and resets start from the saved name.
    m_storedName = typed;
    updateChanged();
    emit renamed(name);
}

void GroupBasicSettingsPage::reset() {
    m_name->setText(m_storedName);
    updateChanged();
}

} // namespace kivo
