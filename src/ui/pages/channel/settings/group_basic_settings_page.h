#pragma once

#include "utils/task_scope.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;
class AppTextField;
class SaveBar;
class Toaster;

// "分组基本设置": renames a group of a server.
class GroupBasicSettingsPage : public QWidget {
    Q_OBJECT
public:
    GroupBasicSettingsPage(ApiService &api, Toaster &toasts, QString groupId, QString groupName,
                           QWidget *parent = nullptr);

    AppTextField *nameField() const { return m_name; }
    SaveBar *saveBar() const { return m_saveBar; }
    bool isChanged() const { return m_changed; }
    bool isSaving() const { return m_saving; }
    // The name as last stored: the one handed in, then each saved one.
    const QString &storedName() const { return m_storedName; }

    void save();
    void reset();

signals:
    // The server took the new name.
    void renamed(const QString &name);

private:
    void updateChanged();
    void setSaving(bool saving);
    QCoro::Task<void> runSave(QString name, QString typed);

    ApiService &m_api;
    Toaster &m_toasts;
    QString m_groupId;
    QString m_storedName;
    AppTextField *m_name = nullptr;
    SaveBar *m_saveBar = nullptr;
    bool m_changed = false;
    bool m_saving = false;
    TaskScope m_tasks;
};

} // namespace kivo
