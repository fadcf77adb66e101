#include "cloud_server/server_manage/backup/create_backup_dialog.h"

#include "api/cloud/servers_api.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/text_button.h"
#include "controls/toggle_switch.h"
#include "dialogs/dialog_actions.h"
#include "dialogs/dialog_title_row.h"
#include "services/api_exception.h"
#include "services/api_service.h"
#include "style/app_style.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "views/rounded_box.h"
#include "views/themed_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kIgnoredLines = 5;
const QSize kSwitchSize(40, 22);

QLabel *caption(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(tokens::type().body);
    f.setWeight(tokens::type().medium);
    label->setFont(f);
    return label;
}

QLabel *note(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    AppStyle::setTextRole(label, AppStyle::TextRole::secondary);
    QFont f = label->font();
    f.setPixelSize(tokens::type().caption);
    label->setFont(f);
    return label;
}

} // namespace

QString CreateBackupDialog::validateName(const QString &name) {
    if (name.isEmpty())
        return QStringLiteral("备份名称不能为空");
    if (name.size() > kMaxNameLength)
        return QStringLiteral("备份名称不能超过30个字符");
    return {};
}

CreateBackupDialog::CreateBackupDialog(QWidget *context, ApiService &api, QString serverId)
    : OverlayDialog(context), m_api(api), m_serverId(std::move(serverId)) {
    setObjectName(QStringLiteral("createBackupDialog"));
    const Spacing &space = tokens::spacing();
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(space.xxl, space.xxl, space.xxl, space.l);
    column->setSpacing(space.m);
    column->addWidget(new DialogTitleRow(QStringLiteral("新建备份"), QStringLiteral("backup"), std::nullopt, panel()));

    // The failure of the last attempt, in a red-tinted box under the heading.
    m_errorBox = new RoundedBox([] { return ThemeHelper::withOpacity(ThemeHelper::errorColor(), 0.1); },
                                tokens::radius().medium, panel());
    m_errorBox->setObjectName(QStringLiteral("createBackupError"));
    auto *errorRow = new QHBoxLayout(m_errorBox);
    errorRow->setContentsMargins(space.m, space.s, space.m, space.s);
    errorRow->setSpacing(space.s);
    errorRow->addWidget(
        new ThemedIcon(QStringLiteral("error_outline"), tokens::sizes().icon, &ThemeHelper::errorColor, m_errorBox), 0,
        Qt::AlignTop);
    m_error = new QLabel(m_errorBox);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    AppStyle::setTextRole(m_error, AppStyle::TextRole::error);
    errorRow->addWidget(m_error, 1);
    m_errorBox->hide();
    column->addWidget(m_errorBox);

    column->addWidget(caption(QStringLiteral("备份名称"), panel()));
    m_name = new AppTextField(QStringLiteral("请输入备份名称"), panel());
    m_name->setObjectName(QStringLiteral("backupNameField"));
    m_name->setFixedWidth(DialogActions::bodyWidth());
    column->addWidget(m_name);
    m_nameError = new QLabel(panel());
    m_nameError->setObjectName(QStringLiteral("backupNameError"));
    AppStyle::setTextRole(m_nameError, AppStyle::TextRole::error);
    m_nameError->hide();
    column->addWidget(m_nameError);

    column->addWidget(caption(QStringLiteral("排除的文件和目录"), panel()));
    m_ignored = new QPlainTextEdit(panel());
    m_ignored->setPlaceholderText(QStringLiteral("请输入要忽略的文件或文件夹，每行一个"));
    m_ignored->setTabChangesFocus(true);
    const int lineHeight = m_ignored->fontMetrics().lineSpacing();
    m_ignored->setFixedHeight(lineHeight * kIgnoredLines + 2 * space.m);
    m_ignored->setFixedWidth(DialogActions::bodyWidth());
    column->addWidget(m_ignored);
    QLabel *ignoredNote = note(QStringLiteral("输入生成此备份时要忽略的文件或文件夹。留空使用 服务器目录根目录中 "
                                              ".pteroignore 文件的内容（如果存在）。"),
                               panel());
    ignoredNote->setFixedWidth(DialogActions::bodyWidth());
    // The card takes its layout's size hint, which knows nothing of wrapped lines. Measured once polished: the
    // client's sheet gives the label the font it is drawn with.
    ignoredNote->ensurePolished();
    ignoredNote->setFixedHeight(ignoredNote->heightForWidth(DialogActions::bodyWidth()));
    column->addWidget(ignoredNote);

    auto *lockRow = new QHBoxLayout;
    auto *lockText = new QVBoxLayout;
    lockText->setSpacing(space.xxs);
    lockText->addWidget(caption(QStringLiteral("锁定"), panel()));
    lockText->addWidget(note(QStringLiteral("防止此备份被删除，直到解锁。"), panel()));
    lockRow->addLayout(lockText, 1);
    m_lock = new ToggleSwitch(kSwitchSize, panel());
    m_lock->setObjectName(QStringLiteral("backupLockSwitch"));
    lockRow->addWidget(m_lock, 0, Qt::AlignVCenter);
    column->addLayout(lockRow);

    m_cancel = new TextButton(QStringLiteral("取消"), TextButton::Tone::secondary, panel());
    connect(m_cancel, &TextButton::clicked, this, [this] {
        if (!m_submitting)
            close();
    });
    m_create = DialogActions::confirmButton(
        QStringLiteral("创建"), QString(), [this] { submit(); }, panel());
    column->addSpacing(space.s);
    column->addLayout(DialogActions::row(m_cancel, m_create));
}

QCoro::Task<std::optional<CreateBackupDialog::Result>> CreateBackupDialog::show(QWidget *context, ApiService *api,
                                                                                QString serverId) {
    auto *dialog = new CreateBackupDialog(context, *api, std::move(serverId));
    dialog->open();
    auto waiting = dialog->result();
    const QVariant result = co_await waiting;
    if (!result.canConvert<QVariantMap>() || result.toMap().isEmpty())
        co_return std::nullopt;
    Result out;
    const QVariantMap map = result.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.insert(it.key(), it.value().toString());
    co_return out;
}

QString CreateBackupDialog::nameError() const { return m_nameError->isHidden() ? QString() : m_nameError->text(); }
QString CreateBackupDialog::errorText() const { return m_errorBox->isHidden() ? QString() : m_error->text(); }

void CreateBackupDialog::submit() {
    if (m_submitting || isClosing())
        return;
    m_tasks.start(submitForm());
}

void CreateBackupDialog::setSubmitting(bool submitting) {
    m_submitting = submitting;
    m_create->setLoading(submitting);
    m_cancel->setEnabled(!submitting);
}

void CreateBackupDialog::setError(const QString &error) {
    m_error->setText(error);
    m_errorBox->setVisible(!error.isEmpty());
    relayout();
}

QCoro::Task<void> CreateBackupDialog::submitForm() {
    const QString invalid = validateName(m_name->text());
    m_nameError->setText(invalid);
    m_nameError->setVisible(!invalid.isEmpty());
    m_name->setProperty("error", !invalid.isEmpty());
    m_name->style()->polish(m_name);
    relayout(); // the card grows or shrinks with the message
    if (!invalid.isEmpty())
        co_return;
    setSubmitting(true);
    setError({});
    const QString name = m_name->text().trimmed();
    const QString ignored = m_ignored->toPlainText().trimmed();
    const bool locked = m_lock->isChecked();
    const std::optional<QString> sent = ignored.isEmpty() ? std::nullopt : std::optional<QString>(ignored);
    std::optional<QString> failure;
    try {
        // The dialog shows the failure itself.
        auto creating = cloud::ServersApi(m_api.quiet()).createBackup(m_serverId, name, locked, sent);
        co_await m_tasks.guard(std::move(creating));
    } catch (const std::exception &e) {
        failure = kivo::errorText(e);
    }
    if (isClosing())
        co_return;
    if (failure) {
        setError(QStringLiteral("创建备份失败: ") + *failure);
        setSubmitting(false);
        co_return;
    }
    close(QVariantMap{{QStringLiteral("name"), name},
                      {QStringLiteral("excludeFiles"), ignored},
                      {QStringLiteral("isLocked"), locked ? QStringLiteral("true") : QStringLiteral("false")}});
}

} // namespace kivo
