#pragma once

#include "models/cloud/server_backup.h"

#include <QWidget>

class QLabel;

namespace kivo {

class ThemedIcon;

// The framed line of the restore and delete dialogs that names the backup. `showsLock`: an orange lock for a
// locked backup and the name in bold (restore); otherwise always the green backup icon (delete).
class BackupNameLine : public QWidget {
    Q_OBJECT
public:
    BackupNameLine(const cloud::ServerBackup &backup, bool showsLock, QWidget *parent = nullptr);

    ThemedIcon *icon() const { return m_icon; }
    QLabel *nameLabel() const { return m_name; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ThemedIcon *m_icon;
    QLabel *m_name;
};

} // namespace kivo
