#pragma once

#include "ui/dev_server_requests.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidgetList>
#include <functional>

namespace kivo {
class OverlayDialog;
}

namespace kivo::test {

class ClientCrawler;
struct CrawlPlace;
struct DevServerWindow;

// A control of a crawled place whose click opened a dialog: the dialog is opened again the same way.
struct DialogOpener {
    QString signature; // the control, as the crawl tells controls apart
    Qt::MouseButton button = Qt::LeftButton;
    QString entry; // the entry of the menu the click opened, when the dialog came from there
    QString name;  // the dialog as faults name it
};

// Makes `place`, the page `title` of an overlay's menu, one the sweep leaves for another entry of `titles` and
// enters again by the menu, the overlay staying open: `overlay` is the open overlay (none when closed), `entry`
// the menu's entry of a title and `selected` the title shown. Unsaved edits are dropped when the overlay asks.
void enterByMenu(CrawlPlace &place, ClientCrawler *crawler, const QString &title, const QStringList &titles,
                 std::function<OverlayDialog *()> overlay, std::function<QWidget *(const QString &)> entry,
                 std::function<QString()> selected);

// The rule for failed loads, over every place the crawl visits and every dialog a click there opens: each request
// the place or dialog makes when it opens or shows one of its tabs (a GET) fails once, and then
// - the failure shows with "重试" (on the place or one of its tabs), not as an empty or blank view, nor as the empty
//   text ("暂无…"), nor as a spinner that never stops;
// - what a place or dialog that edits what it loaded shows offers nothing to save: text typed into its fields
//   brings no save bar, and its save buttons write nothing;
// - no write reaches the server;
// - "重试" loads it: the request is made again and the place shows what it shows after a load that went well.
// A failure that changes nothing a place or dialog that edits nothing shows (on any tab) is left to the view that
// shows what failed.
class FailedLoadSweep {
public:
    FailedLoadSweep(DevServerWindow &ui, ClientCrawler &crawler);

    void sweep(const CrawlPlace &place, const QList<DialogOpener> &openers);
    // What went wrong since the last call, one line each.
    QStringList takeFaults();
    // Every place and dialog swept with the loads it failed, one line each (the run's trace prints them too).
    QStringList swept() const { return m_swept; }

private:
    // A place or a dialog to open afresh: `leave` takes the client out of it, `open` brings it up (false when it
    // does not show), `scope` holds its widgets.
    struct Target {
        QString name;
        std::function<void()> leave;
        std::function<bool()> open;
        std::function<QWidgetList()> scope;
        // Every dialog is swept; a place only when it edits what it loaded. A dialog whose opener fetches first may
        // stay closed after a failure: the control is there to press again.
        bool isDialog = false;
    };

    void sweepTarget(const Target &target);
    void failOnce(const Target &target, const QString &path, const QSet<QString> &baselineWrites,
                  const QStringList &loaded, bool edits);
    // The "重试" the window shows, looking through the tab bars of the scopes when the tab shown has none.
    QWidget *findRetry(const QWidgetList &scopes) const;
    // Types into every field of the scopes and presses their save buttons; the fields are emptied of what was
    // typed again. Faults for a save bar.
    void tryToSave(const QString &where, const QWidgetList &scopes);
    // What shows that a place edits what it loaded: a save bar over a copy, a save button, or a field holding the
    // server's text; none when it edits nothing.
    static QWidget *editor(const QWidgetList &scopes);
    // What the scopes show, on each tab of their tab bars (each loaded before it is read): the texts of labels,
    // buttons and fields, sorted, numbers aside (a countdown or a time ago moves on its own).
    QStringList shownTexts(const QWidgetList &scopes);

    // Waits until nothing loads or moves on screen and every request of the client has been answered.
    bool settle();
    qint64 lastRequest();
    QList<DevRequest> requestsAfter(qint64 seq);
    QString origin() const;
    void fault(const QString &line);
    void trace(const QString &line) const;

    DevServerWindow &m_ui;
    ClientCrawler &m_crawler;
    QStringList m_faults;
    QStringList m_swept;
};

} // namespace kivo::test
