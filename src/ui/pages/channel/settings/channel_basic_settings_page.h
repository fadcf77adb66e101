#pragma once

#include "utils/task_scope.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class QPlainTextEdit;
class QStackedWidget;

namespace kivo {

class ApiService;
class AppTextField;
class LoadErrorView;
class SaveBar;
class Toaster;

// "频道基本设置": renames a channel of a server and edits its description. A failed load shows the failure with
// "重试" and nothing to edit: a save without the stored description would clear it.
class ChannelBasicSettingsPage : public QWidget {
    Q_OBJECT
public:
    ChannelBasicSettingsPage(ApiService &api, Toaster &toasts, QString channelName, QString channelSonId,
                             QWidget *parent = nullptr);

    AppTextField *nameField() const { return m_name; }
    QPlainTextEdit *descriptionField() const { return m_description; }
    SaveBar *saveBar() const { return m_saveBar; }
    bool isLoading() const { return m_loading; }
    bool loadFailed() const { return m_loadFailed; }
    LoadErrorView *loadError() const { return m_error; }
    bool isChanged() const { return m_changed; }
    bool isSaving() const { return m_saving; }
    // The values as last loaded or saved.
    const QString &storedName() const { return m_storedName; }
    const QString &storedDescription() const { return m_storedDescription; }

    void save();
    void reset();

signals:
    // The server took the new name.
    void renamed(const QString &name);

private:
    QCoro::Task<void> load();
    QCoro::Task<void> runSave(QString name, QString description);
    void updateChanged();
    void setLoading(bool loading);
    void setSaving(bool saving);

    ApiService &m_api;
    Toaster &m_toasts;
    QString m_channelSonId;
    QString m_storedName;
    QString m_storedDescription;
    QStackedWidget *m_stack = nullptr;
    AppTextField *m_name = nullptr;
    QPlainTextEdit *m_description = nullptr;
    SaveBar *m_saveBar = nullptr;
    LoadErrorView *m_error = nullptr;
    bool m_loading = false;
    bool m_loadFailed = false;
    bool m_changed = false;
    bool m_saving = false;
    TaskScope m_tasks;
};

} // namespace kivo
