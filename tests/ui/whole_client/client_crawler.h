#pragma once

#include "core/services/log_capture.h"
#include "ui/whole_client/failed_load_sweep.h"

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QWidgetList>
#include <functional>
#include <memory>

class QAbstractScrollArea;
class QLineEdit;
class QToolButton;

namespace kivo {
class OverlayDialog;
}

namespace kivo::test {

struct DevServerWindow;

// A screen the crawl visits: what to crawl and how to bring it up again after an action took the member
// elsewhere (a link to another route, a page rebuilt, an overlay closed).
struct CrawlPlace {
    QString name;                       // as failures name it: the route, or the overlay and its page
    std::function<QWidgetList()> scope; // the widgets whose descendants are crawled
    std::function<bool()> isShown;      // the place is on screen as open() left it
    std::function<void()> open;         // brings it up from wherever the client is
    std::function<bool()> ready;        // optional: its content has arrived (else: nothing shows as loading)
    // Optional, for a place inside another (a page of an overlay): `leave` takes the member to a place beside it
    // and `enter` back, so the place is built afresh while what is around it stays. Without them the failed-load
    // sweep leaves a route for another and closes a dialog, then opens the place again.
    std::function<void()> leave;
    std::function<void()> enter;
};

// Walks the signed-in client as a restless member would: on each place it hovers and clicks every visible
// enabled button and menu entry, right-clicks them for context menus, and turns the wheel over every
// scroll area's content. Dialogs it opens are closed again with Escape or their close button. Every control that
// answers a click there, and in the popups a click brings up, must take the focus with Tab and answer the keys as the
// click. It collects a fault for every Qt warning about misused objects and every visible tab bar, button or list
// without area;
// a crash or a sanitizer report ends the run, and the last "crawl:" line on stderr names the action.
class ClientCrawler : public QObject {
    Q_OBJECT
public:
    explicit ClientCrawler(DevServerWindow &ui);
    ~ClientCrawler() override;

    // The route reached through the router; `scope` picks the widgets to crawl (the current page by default).
    CrawlPlace route(const QString &location, const QVariant &extra = {}, std::function<QWidgetList()> scope = nullptr,
                     std::function<bool()> ready = nullptr);
    // The pages of the route, with the nested shells and frames of the signed-in area around them.
    QWidgetList routeArea() const;

    void crawl(const CrawlPlace &place);
    // Right-clicks the text the member reads there (messages), a couple of each kind, and every entry of the
    // menu that opens; a fault when the place shows no such text.
    void crawlTexts(const CrawlPlace &place);
    // Brings the place up and waits until it has loaded; false (with a fault) when it does not show.
    bool visit(const CrawlPlace &place);

    // Waits until nothing is loading or moving on screen.
    bool settle();
    // Opens the rented servers' home page, as the member does before a server's pages (it loads the member's
    // servers), and waits for the servers; false when they do not come.
    bool openCloudServerHome();
    void closeDialogs(const QList<OverlayDialog *> &keep = {});
    // Closes the popups a crawl left open (the emoji picker) and waits for their barriers to go: one left over
    // would take the next place's first click.
    void closePopups();

    // What went wrong since the last call, one line each, and forgets it.
    QStringList takeFaults();
    int actionCount() const { return m_actions; }

    static QString describe(const QWidget *widget);
    // The control of the place, or among the scopes, that the crawl names `signature`, while it shows.
    QWidget *controlOf(const CrawlPlace &place, const QString &signature) const {
        return findBySignature(place, signature);
    }
    QWidget *controlIn(const QWidgetList &scopes, const QString &signature) const;
    // The places and dialogs the failed-load sweep went through, with the loads it failed.
    QStringList sweptLoads() const { return m_failedLoads->swept(); }
    // A visible enabled control among the scopes' descendants whose text, tip or name is `text`.
    static QWidget *control(const QWidgetList &scopes, const QString &text);
    // Moves the pointer onto the widget and clicks it through the window, as the member would.
    void click(QWidget *widget, Qt::MouseButton button = Qt::LeftButton);
    // An overlay that looks modal holds the keyboard: keys typed while it shows stay in it (the fields among
    // `behind` keep their text), and, when `escapeCloses`, Escape closes it and gives the focus back
    // to what had it before (`focusBefore`, when there was one). Faults for what goes wrong; the overlay may be
    // gone afterwards.
    void checkModalKeys(const QString &where, QWidget *overlay, const QWidgetList &behind, bool escapeCloses,
                        QWidget *focusBefore);

    // A settings overlay whose page holds `field` with text typed and not saved: each way of leaving (`otherEntry`,
    // Escape, `closeButton`, a click beside the panel) asks "注意！你尚未保存更改！", and "取消" keeps the page and the
    // text. Faults for what goes wrong; the overlay stays open.
    void checkLeavingAsks(const QString &where, OverlayDialog *overlay, QLineEdit *field, QWidget *otherEntry,
                          QWidget *closeButton);

public slots:
    // Where links end up instead of the desktop's browser.
    void openUrl(const QUrl &url);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Candidate {
        QPointer<QWidget> widget;
        QString signature;
        QString chain;
    };

    QList<Candidate> candidates(const QWidgetList &scopes) const;
    // Text to read rather than a control: told apart by the I-beam pointer over it, fields to type in aside.
    QList<Candidate> texts(const QWidgetList &scopes) const;
    bool reachable(QWidget *widget) const;
    // What a press at the widget's centre would reach.
    QWidget *topAt(QWidget *widget) const;
    bool bringIntoView(QWidget *widget) const;
    void act(const CrawlPlace &place, const QString &signature, Qt::MouseButton button);
    void crawlMenu(const CrawlPlace &place, const QString &openerSignature, Qt::MouseButton button,
                   OverlayDialog *menu);
    void clickAt(QWidget *widget, Qt::MouseButton button);
    QWidget *findBySignature(const CrawlPlace &place, const QString &signature) const;
    void closeDialog(OverlayDialog *dialog);
    void clearPopups(const QWidgetList &overlaysBefore);
    void wheel(const CrawlPlace &place, QAbstractScrollArea *area);
    void wheelAt(const CrawlPlace &place, QAbstractScrollArea *area, QPoint spot);
    // Turns the wheel over the controls with a value (drop-downs, spin boxes, sliders, tab bars) the area
    // scrolls: the turn scrolls the page and leaves the value alone.
    void wheelOverControls(const CrawlPlace &place, QAbstractScrollArea *area);
    // A tooltip shown for a hovered button lies beside it and lets the press through to it.
    void checkTooltip(const QString &where, QWidget *widget);
    void checkOpened(const QString &where, OverlayDialog *dialog, const QWidgetList &behind, QWidget *focusBefore);
    // A question that deletes, leaves, resets or spends (every one but a notice or one that only moves on) opens
    // with the keyboard on "取消", so a stray Enter keeps everything.
    void checkQuestionFocus(const QString &where, OverlayDialog *dialog);
    void checkSizes(const QString &where, const QWidgetList &scopes);
    void checkWarnings(const QString &where);
    bool ensureShown(const CrawlPlace &place);
    // Every control that answers a click takes the focus with Tab and does what the click does on Enter
    // (Space for a check box or radio button): a fault for each that cannot or ignores the key.
    void checkKeys(const CrawlPlace &place);
    void pressKeysOfEachKind(const CrawlPlace &place);
    // What the click of the opener brought up over the window (a picker, a panel) that was not there before.
    QWidgetList freshPopups(const QWidgetList &overlaysBefore) const;
    // The controls of the popup the opener's click brought up answer the keys as those of the place do.
    void checkPopupKeys(const CrawlPlace &place, const QString &openerSignature, const QWidgetList &overlaysBefore);
    void checkFieldIcon(const CrawlPlace &place, QToolButton *icon);
    void pressKey(const CrawlPlace &place, const QString &signature);
    // The key held down after its press: the keyboard's repeats go to whatever has the focus then, and change
    // nothing on screen (no second question, toast or order). Releases the key.
    void holdKey(const QString &where, Qt::Key key);
    // Clicks one of each kind of widget that is no known control and sees whether anything changed: the widget
    // that took such a click acts on it, whatever its pointer, and so must take the focus with Tab and is a control
    // the crawl presses keys on (candidates()).
    void findClickTakers(const CrawlPlace &place);
    // Clicks the widget's centre and says whether anything changed and, when it did, which widget acted: the one
    // that took the click, or, `stepwise`, the one whose turn at the press or release changed the screen.
    QWidget *probeClick(QWidget *widget, bool stepwise, bool *changed);
    // What the member sees, one line a widget: the route, the open overlays, every visible widget with its place,
    // text, check and current index. Toasts, tooltips and the focus ring are left out: a toast is counted when it
    // shows (m_toastsShown).
    QStringList screenState() const;
    QWidgetList overlayChildren() const;
    void noteOpener(const DialogOpener &opener);

    // The focus sweeps (focus_sweeps.cpp). Tab walked through the place once round: each stop lies in reading
    // order after the one before, and each answers a key (or takes text).
    void checkTabStops(const CrawlPlace &place);
    // The stops of `scopes` in the order Tab visits them, from the one read first; empty when Tab never enters.
    QList<QPointer<QWidget>> tabWalk(const QString &where, const QWidgetList &scopes);
    void checkReadingOrder(const QString &where, const QList<QPointer<QWidget>> &stops);
    // Rows built alike that follow each other in the Tab order are a list: Down (or Right, across a row of
    // them) goes from one to the next.
    void checkArrowRows(const CrawlPlace &place, const QList<QPointer<QWidget>> &stops);
    // Presses the arrows, Enter, Space and the menu key on a stop until one of them changes what is shown; false
    // if none does.
    bool answersKeys(const CrawlPlace &place, QWidget *stop);
    // After an action on the place (a key on or a click at `actor`), the focus is on screen inside the page or
    // dialog where it acted: a control the keys moved from that hid, went inert or was rebuilt hands it to a
    // neighbour. After a key the ring shows on it.
    void checkFocusKept(const CrawlPlace &place, const QString &action, QWidget *scope, bool byKey);
    // The page or dialog the widget acts in: the open dialog around it, else the place.
    QWidgetList actingScope(const CrawlPlace &place, QWidget *widget) const;
    // A popup the opener's click brought up has the focus on its selected or first item, keeps Tab inside, and
    // Escape closes it alone and gives the focus back to the opener.
    void checkPopupFocus(const CrawlPlace &place, const QString &openerSignature, const QWidgetList &overlaysBefore);
    void trace(const QString &line) const;
    void fault(const QString &line);

    DevServerWindow &m_ui;
    LogCapture m_log;
    qsizetype m_seenLines = 0;
    QStringList m_faults;
    QSet<QString> m_reportedSizes;
    QList<OverlayDialog *> m_baseline; // dialogs that belong to the place itself (a settings overlay)
    int m_actions = 0;
    int m_restores = 0;
    int m_tooltipsChecked = 0;
    // While a key is pressed on a control: the control, the one the focus went to, and whether the key went on
    // to the widgets around them, which means neither took it.
    QPointer<QWidget> m_keyControl;
    QPointer<QWidget> m_keyStop;
    bool m_keyIgnored = false;
    // The openers whose popups had their keys checked: once for each, however often the crawl clicks it.
    QSet<QString> m_keyedOpeners;
    // While a probe's click runs: the last widget each button event reached on its way up, which is the one that
    // took it (or the window, which means none did).
    bool m_probing = false;
    bool m_probingStepwise = false;
    QPointer<QWidget> m_pressTaker;
    QPointer<QWidget> m_releaseTaker;
    QList<QPair<QPointer<QWidget>, QStringList>> m_probeSteps;
    // The kinds (chains below their scope) of widgets that a probe found acting on a click.
    QSet<QString> m_clickTakers;
    int m_toastsShown = 0;
    // The controls of the place being crawled whose click opened a dialog; the failed-load sweep opens them again.
    QList<DialogOpener> m_dialogOpeners;
    std::unique_ptr<FailedLoadSweep> m_failedLoads;
    // The openers whose popups had their focus checked, and the stops whose keys were tried.
    QSet<QString> m_focusedOpeners;
    QSet<QString> m_probedStops;
};

} // namespace kivo::test
