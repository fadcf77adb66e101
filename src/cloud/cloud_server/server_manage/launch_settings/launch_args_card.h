#pragma once

#include "models/cloud/startup_variable.h"
#include "utils/task_scope.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;

namespace kivo {

class ApiService;
class BusySpinner;
class CardGrid;
class LoadErrorView;
class Toaster;

// The server's startup variables, each in its own card: a choice list when its rules offer one, else a text
// field. A text is saved when its field is left changed, a choice when it is made; a refused value puts the
// control back to the last value the API server accepted.
class LaunchArgsCard : public QWidget {
    Q_OBJECT
public:
    LaunchArgsCard(ApiService &api, Toaster &toasts, QString serverId, QWidget *parent = nullptr);

    // Reloads when the id differs.
    void setServerId(const QString &serverId);
    // Whether the window is wide enough for two cards a row (they pair only from two variables up).
    void setWide(bool wide);

    bool isLoading() const { return m_loading; }
    const QList<cloud::StartupVariable> &variables() const { return m_variables; }
    QString currentValue(const QString &env) const { return m_current.value(env); }
    QString savedValue(const QString &env) const { return m_saved.value(env); }
    bool isSaving(const QString &env) const { return m_saving.contains(env); }
    // The control of a variable: a DropdownField or an AppTextField; null when it has none.
    QWidget *control(const QString &env) const { return m_controls.value(env); }
    QLabel *emptyLabel() const { return m_empty; }
    LoadErrorView *errorView() const { return m_error; }
    CardGrid *grid() const { return m_grid; }

    void load();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QCoro::Task<void> runLoad(LaunchArgsCard *self, ApiService *api, QString serverId);
    static QCoro::Task<void> runSave(LaunchArgsCard *self, TaskScope::Life life, ApiService *api, Toaster *toasts,
                                     QString serverId, QString env, QString value);
    void apply(const QList<cloud::StartupVariable> &variables);
    QWidget *buildCard(const cloud::StartupVariable &variable);
    void save(const QString &env, const QString &value);
    void finishSave(const QString &env, const QString &value, bool ok);
    void showSaving(const QString &env);
    void updateLayout();

    ApiService &m_api;
    Toaster &m_toasts;
    QString m_serverId;
    bool m_loading = false;
    bool m_failed = false;
    bool m_wide = false;
    QList<cloud::StartupVariable> m_variables;
    QHash<QString, QString> m_current;
    QHash<QString, QString> m_saved;
    QSet<QString> m_saving;
    QHash<QString, QWidget *> m_controls;
    QHash<QString, BusySpinner *> m_spinners;
    QWidget *m_spinner;
    QLabel *m_empty;
    QWidget *m_emptyCard;
    LoadErrorView *m_error;
    CardGrid *m_grid;
    TaskScope m_tasks;
};

} // namespace kivo
