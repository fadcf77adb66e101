#pragma once

#include "models/cloud/cloud_server_command_group.h"
#include "utils/task_scope.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace kivo {

class ApiService;
class IconButton;

// A span of a text, marked or not, for the shortcut rows' search marks.
struct MarkedSpan {
    QString text;
    bool marked = false;
    bool operator==(const MarkedSpan &) const = default;
};

// The searchable list of a server's console shortcuts, loaded anew each time it is built. A choice reports the
// command text; the panel sends nothing.
class CommandShortcutPanel : public QWidget {
    Q_OBJECT
public:
    CommandShortcutPanel(ApiService &api, const QString &serverId, std::function<void(const QString &)> onSelected,
                         QWidget *parent = nullptr);

    // The groups to show for a query (lower case, untrimmed): all of them when it is empty, else each group's
    // commands whose text or introduction contains it in any case, dropping groups that keep none.
    static QList<cloud::CloudServerCommandGroup> filtered(const QList<cloud::CloudServerCommandGroup> &groups,
                                                          const QString &query);
    // The text cut where a case-insensitive search finds the query, without overlaps; the pieces are the
    // original's characters.
    static QList<MarkedSpan> markMatches(const QString &text, const QString &query);

    QLineEdit *searchField() const { return m_search; }
    QString query() const { return m_query; }
    bool isLoading() const { return m_loading; }
    // The text the body shows instead of a list, or empty.
    QString bodyText() const;
    // The rows in order: group headers start with "# ", commands are "command\tintroduction".
    QStringList rowTexts() const;
    // Clicks the row of that command; false when it is not shown.
    bool choose(const QString &command);
    // What Escape runs: the popup's close.
    void setCloseAction(std::function<void()> close) { m_onClose = std::move(close); }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void load();
    static QCoro::Task<> fetch(CommandShortcutPanel *self, ApiService *api, QString serverId);
    void render();
    QWidget *commandRow(const cloud::CloudServerCommand &command, bool indent);

    ApiService &m_api;
    QString m_serverId;
    std::function<void(const QString &)> m_onSelected;
    std::function<void()> m_onClose;
    QLineEdit *m_search;
    IconButton *m_clear;
    QStackedLayout *m_body;
    QLabel *m_message;
    QScrollArea *m_scroll;
    QWidget *m_list = nullptr;
    QString m_query;
    bool m_loading = true;
    bool m_focused = false;
    std::optional<QString> m_error;
    QList<cloud::CloudServerCommandGroup> m_groups;
    TaskScope m_tasks;
};

} // namespace kivo
