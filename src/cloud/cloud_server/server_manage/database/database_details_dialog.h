#pragma once

#include "dialogs/overlay_dialog.h"
#include "models/cloud/server_database.h"

#include <QPointer>
#include <functional>

#include <qcoro/qcorotask.h>

class QLabel;
class QVBoxLayout;

namespace kivo {

class ApiService;
class AppButton;
class PasswordItem;
class Toaster;

// The connection details of one database with a copy button on each value, the password masked until shown, a
// ready JDBC connection text and "重置密码". A tap outside closes it.
class DatabaseDetailsDialog : public OverlayDialog {
    Q_OBJECT
public:
    // Opens the dialog; onChanged runs after a successful password reset, once both dialogs have closed.
    static DatabaseDetailsDialog *show(QWidget *context, ApiService &api, Toaster &toasts,
                                       const cloud::ServerDatabase &database, std::function<void()> onChanged,
                                       const QString &serverId);
    // The connection text; the name, user and password are percent-encoded so that no value can end or
    // change another part of it.
    static QString jdbcText(const cloud::ServerDatabase &database);

    DatabaseDetailsDialog(QWidget *context, ApiService &api, Toaster &toasts, cloud::ServerDatabase database,
                          std::function<void()> onChanged, QString serverId);

    // The value shown in the row of a label ("JDBC 连接代码" among them).
    QString rowValue(const QString &label) const;
    // Presses the copy button of a row.
    void copyRow(const QString &label);
    PasswordItem *passwordItem() const { return m_password; }
    AppButton *resetButton() const { return m_reset; }
    bool isResetting() const { return m_resetting; }
    void resetPassword();

protected:
    QRect panelGeometry(const QSize &hint) const override;

private:
    static QCoro::Task<void> runReset(QPointer<DatabaseDetailsDialog> self, ApiService *api, Toaster *toasts,
                                      QString serverId, QString databaseId, std::function<void()> onChanged);
    void addRow(QVBoxLayout *column, const QString &label, const QString &value, bool multiLine);
    void showResetting();

    ApiService &m_api;
    Toaster &m_toasts;
    cloud::ServerDatabase m_database;
    std::function<void()> m_onChanged;
    QString m_serverId;
    QHash<QString, QString> m_rows;
    QHash<QString, std::function<void()>> m_copies;
    QWidget *m_body = nullptr;
    PasswordItem *m_password = nullptr;
    AppButton *m_reset = nullptr;
    bool m_resetting = false;
};

} // namespace kivo
