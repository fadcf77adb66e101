#include "pages/channel/settings/change_role_dialog.h"

#include "api/channel/channel_user_role_api.h"
#include "controls/app_button.h"
#include "controls/text_button.h"
#include "dialogs/dialog_actions.h"
#include "dialogs/dialog_title_row.h"
#include "pages/channel/settings/member_role_cell.h"
#include "pages/channel/settings/widgets/role_hover_container.h"
#include "pages/channel/settings/widgets/role_tag.h"
#include "style/style_sheet.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "views/vertical_scroll_area.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kivo {

namespace {
constexpr int kBodyWidth = 380;
constexpr int kRowWidth = 180;
constexpr int kChangeRoleDialogGap = 12;
constexpr int kColumns = 2; // 180-pixel rows with 12-pixel gaps in 380 pixels
} // namespace

ChangeRoleDialog::ChangeRoleDialog(QWidget *context, ApiService &api, QString channelId,
                                   const member_settings::ChannelUserSetting &member, const QList<ChannelRole> &roles,
                                   std::function<void()> onSaved)
    : OverlayDialog(context), m_api(api), m_channelId(std::move(channelId)), m_userId(member.userId),
      m_onSaved(std::move(onSaved)) {
    setObjectName(QStringLiteral("changeRoleDialog"));
    setBarrierDismissible(true);
    for (const auto &held : member.channelUserRoles)
        if (!m_selection.contains(held.roleId))
            m_selection.append(held.roleId);

    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    column->addWidget(new DialogTitleRow(QStringLiteral("更改角色"), QStringLiteral("edit"), std::nullopt, panel()));

    auto *prompt =
        new QLabel(QStringLiteral("请选择要分配给%1的角色：").arg(member.user.nickname.value_or(QString())), panel());
    prompt->setTextFormat(Qt::PlainText); // holds the member's nickname
    prompt->setWordWrap(true);
    prompt->setFixedWidth(kBodyWidth);
    column->addWidget(prompt);

    auto *scroll = verticalScrollArea(panel());
    scroll->setFixedWidth(kBodyWidth);
    auto *grid = new QWidget;
    auto *gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(kChangeRoleDialogGap);
    for (qsizetype i = 0; i < roles.size(); ++i) {
        const QString id = roles.at(i).id.value_or(QString());
        auto *content = new QWidget;
        auto *line = new QHBoxLayout(content);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto *check = new QCheckBox(content);
        check->setFixedSize(20, 20);
        // The row takes the click, so the box and the row toggle alike.
        check->setAttribute(Qt::WA_TransparentForMouseEvents);
        check->setFocusPolicy(Qt::NoFocus);
        line->addWidget(check);
        line->addWidget(MemberRoleCell::roleTag(roles.at(i), false, content), 1);
        auto *row = new RoleHoverContainer(
            content, 40, QMargins(12, 0, 12, 0), [this, id] { toggle(id); }, grid);
        row->setFixedWidth(kRowWidth);
        gridLayout->addWidget(row, int(i / kColumns), int(i % kColumns), Qt::AlignLeft);
        m_rows.append(row);
        m_checks.append(check);
        m_roleIds.append(id);
    }
    gridLayout->setRowStretch(int((roles.size() + kColumns - 1) / kColumns), 1);
    scroll->setWidget(grid);
    const auto tintChecks = [grid] {
        grid->setStyleSheet(
            StyleSheet::choiceIndicators(ThemeHelper::primaryColor(), ThemeHelper::secondaryTextColor()));
    };
    tintChecks();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, grid, tintChecks);
    const int rowsHeight = int((roles.size() + kColumns - 1) / kColumns) * (40 + kChangeRoleDialogGap);
    scroll->setFixedHeight(qMin(400, qMax(40, rowsHeight)));
    column->addWidget(scroll);

    m_cancel = new TextButton(QStringLiteral("取消"), TextButton::Tone::secondary, panel());
    connect(m_cancel, &TextButton::clicked, this, [this] { close(); });
    m_confirm = DialogActions::confirmButton(
        QStringLiteral("确定"), QStringLiteral("处理中..."), [this] { save(); }, panel());
    column->addLayout(DialogActions::row(m_cancel, m_confirm));
    setDefaultButton(m_confirm);
    syncChecks();
}

void ChangeRoleDialog::toggle(const QString &roleId) {
    if (m_saving)
        return;
    if (!m_selection.removeOne(roleId))
        m_selection.append(roleId);
    syncChecks();
}

void ChangeRoleDialog::syncChecks() {
    for (qsizetype i = 0; i < m_checks.size(); ++i)
        m_checks.at(i)->setChecked(m_selection.contains(m_roleIds.at(i)));
}

void ChangeRoleDialog::setSaving(bool saving) {
    m_saving = saving;
    m_confirm->setLoading(saving);
    m_confirm->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
    for (RoleHoverContainer *row : std::as_const(m_rows))
        row->setDisabled(saving);
    for (QCheckBox *check : std::as_const(m_checks))
        check->setEnabled(!saving);
}

void ChangeRoleDialog::save() {
    if (m_saving || isClosing())
        return;
    setSaving(true);
    m_tasks.startOutliving(runSave(this, &m_api, m_channelId, m_userId, m_selection, m_onSaved));
}

QCoro::Task<void> ChangeRoleDialog::runSave(ChangeRoleDialog *self, ApiService *api, QString channelId, QString userId,
                                            QStringList roleIds, std::function<void()> onSaved) {
    const TaskScope::Life life = self->m_tasks.life();
    ChannelUserRoleApi client(*api);
    bool ok = true;
    try {
        auto saving = client.updateUserRoles(channelId, userId, roleIds);
        // unguarded: a change once saved reaches its caller also when the dialog goes (the life below)
        co_await saving;
    } catch (...) {
        ok = false; // the REST client has shown the error
    }
    if (life)
        self->setSaving(false);
    if (!ok)
        co_return;
    if (life && !self->isClosing())
        self->close(true);
    if (onSaved)
        onSaved();
}

} // namespace kivo
