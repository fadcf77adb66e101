#pragma once

#include "cloud_server/server_manage/upgrade/upgrade_resources.h"

#include <QWidget>

class QLabel;
class QLineEdit;

namespace kivo {

class UpgradeTrack;

// One resource of the upgrade page: its name, the track, a digits-only box and the unit. Reports a chosen value
// already clamped to current..max; the page stores it and hands the row back.
class UpgradeResourceRow : public QWidget {
    Q_OBJECT
public:
    explicit UpgradeResourceRow(const QString &key, QWidget *parent = nullptr);

    // The track and the unit; the box keeps what the member typed.
    void setResource(const UpgradeResource &resource);
    // Writes the value into the box only when its text differs.
    void updateControllerValue(int value);

    UpgradeTrack *track() const { return m_track; }
    QLineEdit *box() const { return m_box; }
    QLabel *unitLabel() const { return m_unit; }

signals:
    void valueChosen(int value);

private:
    void onEdited(const QString &text);

    UpgradeResource m_resource;
    UpgradeTrack *m_track = nullptr;
    QLineEdit *m_box = nullptr;
    QLabel *m_unit = nullptr;
};

} // namespace kivo
