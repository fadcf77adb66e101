#include "cloud_server/server_manage/backup/backup_name_line.h"

#include "dialogs/dialog_actions.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/status_colors.h"
#include "theme/tokens/type_scale.h"
#include "views/themed_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace kivo {

namespace {
QColor lineLockedColour() { return tokens::status().warning; }
QColor lineBackupColour() { return tokens::status().success; }
} // namespace

BackupNameLine::BackupNameLine(const cloud::ServerBackup &backup, bool showsLock, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("backupNameLine"));
    setFixedWidth(DialogActions::bodyWidth());
    const Spacing &space = tokens::spacing();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(space.m, space.m, space.m, space.m);
    row->setSpacing(space.s);
    const bool locked = showsLock && backup.is_locked;
    m_icon = new ThemedIcon(locked ? QStringLiteral("lock") : QStringLiteral("backup"), tokens::sizes().icon,
                            locked ? &lineLockedColour : &lineBackupColour, this);
    row->addWidget(m_icon);
    m_name = new QLabel(backup.name, this);
    m_name->setTextFormat(Qt::PlainText);
    QFont f = m_name->font();
    f.setPixelSize(tokens::type().body);
    if (showsLock)
        f.setWeight(tokens::type().bold);
    m_name->setFont(f);
    row->addWidget(m_name, 1);
}

void BackupNameLine::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ThemeHelper::dividerColor(), 1));
    painter.setBrush(Qt::NoBrush);
    const qreal r = tokens::radius().medium;
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
}

} // namespace kivo
