#include "cloud_server/server_manage/backup/backup_card.h"

#include "cloud_server/widgets/cloud_server_metrics.h"
#include "controls/icon_button.h"
#include "style/app_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/status_colors.h"
#include "theme/tokens/type_scale.h"
#include "tooltips/custom_tooltip.h"
#include "views/busy_spinner.h"
#include "views/themed_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

namespace {

const QPoint kTipOffset(0, 16);

QColor restoreColour() { return tokens::status().info; }
QColor downloadColour() { return tokens::status().success; }
QColor lockedColour() { return tokens::status().warning; }
QColor deleteColour() { return ThemeHelper::errorColor(); }

IconButton *roundButton(const QString &glyph, QColor (*colour)(), std::function<void()> onTap, QWidget *parent) {
    IconButton::Style style;
    style.look = IconButton::Look::round;
    style.box = cloud_metrics::kActionButtonBox;
    style.glyph = tokens::sizes().icon;
    style.color = colour;
    style.fill = [colour] { return ThemeHelper::withOpacity(colour(), 0.1); };
    style.hoverFill = [colour] { return ThemeHelper::withOpacity(colour(), 0.2); };
    auto *button = new IconButton(glyph, style, std::move(onTap), parent);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A caption over its value.
QLabel *valueColumn(const QString &caption, QHBoxLayout *row, QWidget *parent) {
    auto *column = new QVBoxLayout;
    column->setSpacing(tokens::spacing().xs);
    auto *label = new QLabel(caption, parent);
    AppStyle::setTextRole(label, AppStyle::TextRole::secondary);
    auto *value = new QLabel(parent);
    value->setTextFormat(Qt::PlainText);
    QFont f = value->font();
    f.setPixelSize(tokens::type().body);
    f.setWeight(tokens::type().medium);
    value->setFont(f);
    column->addWidget(label);
    column->addWidget(value);
    row->addLayout(column, 1);
    return value;
}

} // namespace

BackupCard::BackupCard(const cloud::ServerBackup &backup, Actions actions, QWidget *parent)
    : QWidget(parent), m_backup(backup), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("backupCard"));
    AppStyle::setSurface(this, AppStyle::Surface::card);
    const Spacing &space = tokens::spacing();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(space.l, space.m, space.l, space.m);
    row->setSpacing(space.l);

    m_icon = new ThemedIcon(QStringLiteral("backup"), cloud_metrics::kCardLeadIconSize, &downloadColour, this);
    row->addWidget(m_icon);

    m_name = valueColumn(QStringLiteral("备份名称"), row, this);
    m_size = valueColumn(QStringLiteral("备份大小"), row, this);
    m_time = valueColumn(QStringLiteral("创建时间"), row, this);

    const auto act = [this](Action BackupCard::Actions::*which) {
        return [this, which] {
            const Action action = m_actions.*which;
            if (action)
                action(m_backup);
        };
    };
    m_restore = roundButton(QStringLiteral("restore"), &restoreColour, act(&Actions::restore), this);
    m_restore->setObjectName(QStringLiteral("backupRestore"));
    new CustomTooltip(QStringLiteral("恢复备份"), m_restore, false, kTipOffset);
    m_download = roundButton(QStringLiteral("download"), &downloadColour, act(&Actions::download), this);
    m_download->setObjectName(QStringLiteral("backupDownload"));
    new CustomTooltip(QStringLiteral("下载备份"), m_download, false, kTipOffset);
    m_lock = roundButton(QStringLiteral("lock"), &restoreColour, act(&Actions::toggleLock), this);
    m_lock->setObjectName(QStringLiteral("backupLock"));
    m_lockTip = new CustomTooltip(QString(), m_lock, false, kTipOffset);
    m_lockSpinner =
        new BusySpinner(cloud_metrics::kActionButtonBox, tokens::sizes().spinnerStroke, tokens::status().info, this);
    m_delete = roundButton(QStringLiteral("delete"), &deleteColour, act(&Actions::remove), this);
    m_delete->setObjectName(QStringLiteral("backupDelete"));
    new CustomTooltip(QStringLiteral("删除备份"), m_delete, false, kTipOffset);
    m_deleteSpinner = new BusySpinner(cloud_metrics::kActionButtonBox, tokens::sizes().spinnerStroke,
                                      ThemeHelper::errorColor(), this);
    // The actions keep the room of four, so the values of locked and unlocked backups line up.
    auto *actionRow = new QHBoxLayout;
    actionRow->setSpacing(space.s);
    for (QWidget *w : {static_cast<QWidget *>(m_restore), static_cast<QWidget *>(m_download),
                       static_cast<QWidget *>(m_lock), static_cast<QWidget *>(m_lockSpinner),
                       static_cast<QWidget *>(m_delete), static_cast<QWidget *>(m_deleteSpinner)})
        actionRow->addWidget(w);
    actionRow->addStretch(); // the three first keep their places when the delete button comes and goes
    auto *actionBox = new QWidget(this);
    actionBox->setLayout(actionRow);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionBox->setFixedWidth(4 * cloud_metrics::kActionButtonBox + 3 * space.s);
    row->addWidget(actionBox);
    refresh();
}

void BackupCard::setBackup(const cloud::ServerBackup &backup) {
    m_backup = backup;
    refresh();
}

void BackupCard::setLocking(bool locking) {
    if (m_locking == locking)
        return;
    m_locking = locking;
    refresh();
}

void BackupCard::setDeleting(bool deleting) {
    if (m_deleting == deleting)
        return;
    m_deleting = deleting;
    refresh();
}

QString BackupCard::nameText() const { return m_name->text(); }
QString BackupCard::sizeText() const { return m_size->text(); }
QString BackupCard::timeText() const { return m_time->text(); }
ThemedIcon *BackupCard::icon() const { return m_icon; }
bool BackupCard::isLockBusy() const { return m_locking; }
bool BackupCard::isDeleteBusy() const { return m_deleting; }

QList<IconButton *> BackupCard::buttons() const {
    QList<IconButton *> out{m_restore, m_download, m_lock};
    if (!m_backup.is_locked)
        out.append(m_delete);
    return out;
}

QString BackupCard::tooltipOf(IconButton *button) const {
    const auto *tip = button ? button->findChild<CustomTooltip *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return tip ? tip->message() : QString();
}

void BackupCard::refresh() {
    const bool locked = m_backup.is_locked;
    m_icon->setName(locked ? QStringLiteral("lock") : QStringLiteral("backup"));
    m_icon->setColour(locked ? &lockedColour : &downloadColour);
    m_name->setText(locked ? m_backup.name + QStringLiteral(" 🔒") : m_backup.name);
    m_size->setText(m_backup.formattedSize());
    m_time->setText(m_backup.formattedCreatedAt());
    m_lock->setGlyph(locked ? QStringLiteral("lock_open") : QStringLiteral("lock"));
    m_lockTip->setMessage(locked ? QStringLiteral("解锁备份") : QStringLiteral("锁定备份"));
    m_lock->setVisible(!m_locking);
    m_lockSpinner->setVisible(m_locking);
    m_delete->setVisible(!locked && !m_deleting);
    m_deleteSpinner->setVisible(!locked && m_deleting);
}

} // namespace kivo
