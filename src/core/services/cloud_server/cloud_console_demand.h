#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace kivo {

// Which rented servers' consoles are worth opening, and when a failed one may be opened again: the viewers that
// show a server (its card, its pages), each server's failures in a row with the wait they call for, and the
// failure lines logged already. The console connection asks it; it opens nothing itself.
class CloudConsoleDemand : public QObject {
    Q_OBJECT
public:
    // When a console that failed is opened again: `firstMs` after the first failure, each further one in a row
    // doubling the wait up to `mostMs`; one that had stayed signed in for `steadyMs` counts as a first failure.
    struct RetryPolicy {
        int firstMs = 2000;
        int mostMs = 5 * 60 * 1000;
        int steadyMs = 60 * 1000;
    };
    // Failure lines remembered at most before the record of them starts over.
    static constexpr int kMaxLoggedFailures = 256;

    explicit CloudConsoleDemand(QObject *parent = nullptr);

    void setRetryPolicy(RetryPolicy policy);
    const RetryPolicy &retryPolicy() const { return m_retry; }

    // `viewer` shows `serverId`, or none with an empty id; until it shows another one, none, or is destroyed.
    void show(const QObject *viewer, const QString &serverId);
    bool isShown(const QString &serverId) const { return m_shown.contains(serverId); }
    // The servers shown, the first shown first: a list's cards are handed their servers from the top.
    QStringList shownServers() const;
    // When the server was last shown or stopped being shown; 0 never.
    quint64 shownAt(const QString &serverId) const { return m_lastShown.value(serverId); }

    // Records a failure of the server's console; false when it repeats the one recorded last.
    bool noteFailure(const QString &serverId, const QString &failure);
    // The console works again: its next failure is news, and so are the failure lines it logged.
    void noteSuccess(const QString &serverId);
    // The server waits the time its failures in a row call for before its console is opened again.
    void retryLater(const QString &serverId, bool wasSteady);
    bool isWaiting(const QString &serverId) const { return m_waiting.contains(serverId); }
    // Ends every wait (nothing is opened again on its own).
    void dropWaits();
    // Forgets what is known of the servers `listed` says no to.
    void keepOnly(const std::function<bool(const QString &)> &listed);

    // Whether `line`, a failure of the server's console, should be logged: the same line goes to the log once,
    // whichever server it comes from, until the console that logged it works again.
    bool firstTimeLogged(const QString &serverId, const QString &line);

signals:
    // A server is shown, or a wait ended: there may be a console to open.
    void wanted();
    // Nothing shows the server any more.
    void unshown(const QString &serverId);

private:
    struct Failures {
        int inARow = 0;
        qint64 retryAt = -1; // on m_clock
        QString last;
    };
    void armTimer();
    void onTimer();

    RetryPolicy m_retry;
    QHash<const QObject *, QString> m_viewers;
    QHash<QString, int> m_shown;
    QHash<QString, quint64> m_lastShown;
    quint64 m_showCount = 0;
    QHash<QString, Failures> m_failures;
    QSet<QString> m_waiting;
    QTimer m_timer;
    QElapsedTimer m_clock;
    // Each line logged, with the server whose failure logged it.
    QHash<QString, QString> m_logged;
};

} // namespace kivo
