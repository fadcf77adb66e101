#include "cloud_server/server_list/server_list.h"

#include "cloud_server/server_list/server_card.h"
#include "cloud_server/server_list/server_list_placeholders.h"
#include "cloud_server/widgets/tab_chain.h"
#include "controls/app_button.h"
#include "controls/key_press.h"
#include "services/cloud_server/cloud_server_store.h"
#include "services/cloud_server/server_list_loader.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "views/pull_to_refresh.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace kivo {

namespace {

// The list's scroller: it holds no content widget; the list places the cards in its view itself and follows
// the bar.
class CardArea : public QScrollArea {
public:
    CardArea(std::function<void()> relayout, std::function<void()> resized, QWidget *parent)
        : QScrollArea(parent), m_relayout(std::move(relayout)), m_resized(std::move(resized)) {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

protected:
    void scrollContentsBy(int, int) override { m_relayout(); }
    void resizeEvent(QResizeEvent *event) override {
        QScrollArea::resizeEvent(event);
        m_resized();
    }
    // The scroller's own step would look for its content widget; the list scrolls to the focus itself.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

private:
    std::function<void()> m_relayout;
    std::function<void()> m_resized;
};

} // namespace

ServerList::ServerList(CloudServerServices services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("ServerList"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);

    m_skeleton = serverListSkeleton(m_stack);
    m_stack->addWidget(m_skeleton);

    m_error = new QWidget(m_stack);
    m_error->setObjectName(QStringLiteral("serverListError"));
    auto *errorColumn = new QVBoxLayout(m_error);
    errorColumn->setSpacing(tokens::spacing().l);
    errorColumn->addStretch();
    m_errorText = new QLabel(QStringLiteral("获取服务器列表失败"), m_error);
    m_errorText->setAlignment(Qt::AlignCenter);
    QFont bold = m_errorText->font();
    bold.setPixelSize(tokens::type().title);
    bold.setWeight(tokens::type().bold);
    m_errorText->setFont(bold);
    errorColumn->addWidget(m_errorText);
    AppButtonOptions retry;
    retry.text = QStringLiteral("重试");
    retry.onPressed = [this] { load(); };
    m_retry = new AppButton(retry, m_error);
    m_retry->setObjectName(QStringLiteral("serverListRetry"));
    errorColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch();
    m_stack->addWidget(m_error);

    m_empty = noServerPlaceholder(m_stack);
    m_stack->addWidget(m_empty);

    m_scroll = new CardArea([this] { layoutCards(); },
                            [this] {
                                updateBar();
                                layoutCards();
                            },
                            m_stack);
    m_scroll->setObjectName(QStringLiteral("serverListScroll"));
    // The cards take the focus; the list itself is no stop.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_margin = tokens::spacing().l;
    m_spacing = tokens::spacing().l;
    // While the reload runs the placeholder lies where the list was; turns over it are still the same pull.
    auto *pull = new PullToRefresh(m_scroll, [this] { load(); });
    pull->addPlaceholder(m_skeleton);
    m_stack->addWidget(m_scroll);
    // Up and Down move from card to card; the next card is always made, a screenful either side of the view.
    m_arrows = new ArrowKeyGroup(this, Qt::Vertical, [this] {
        const QList<ServerCard *> made = cards();
        return QList<QWidget *>(made.cbegin(), made.cend());
    });

    // A record's own changes reach its card alone; the cards are gone through only when the list changed.
    connect(&m_services.servers, &CloudServerStore::listChanged, this, &ServerList::sync);
    // A card shows the state, the figures and the name, never the console.
    connect(&m_services.servers, &CloudServerStore::serverChanged, this,
            [this](const QString &id, CloudServerStore::Changes changes) {
                if (!(changes & (CloudServerStore::Status | CloudServerStore::Statistics | CloudServerStore::Settings)))
                    return;
                if (ServerCard *c = card(id))
                    c->refresh();
            });
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, [this] {
        m_errorText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ThemeHelper::errorColor())));
    });
    m_errorText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ThemeHelper::errorColor())));
    sync();
    // After the first frame, as every time the list is made.
    QTimer::singleShot(0, this, &ServerList::load);
}

ServerCard *ServerList::card(const QString &serverId) const { return m_cards.value(serverId); }

QList<ServerCard *> ServerList::cards() const {
    QList<ServerCard *> out = m_cards.values();
    std::sort(out.begin(), out.end(), [this](ServerCard *a, ServerCard *b) {
        return m_index.value(a->server()->id) < m_index.value(b->server()->id);
    });
    return out;
}

QWidget *ServerList::currentView() const { return m_stack->currentWidget(); }

void ServerList::load() {
    m_firstLoadPending = false;
    QPointer<ServerList> self(this);
    m_tasks.start(m_services.serverList.loadForPage([self] { return !self.isNull(); }));
}

void ServerList::sync() {
    const CloudServerStore &provider = m_services.servers;
    if (provider.isLoading() || m_firstLoadPending)
        m_view = View::loading;
    else if (!provider.errorMessage().isEmpty())
        m_view = View::error;
    else if (provider.servers().isEmpty())
        m_view = View::empty;
    else
        m_view = View::list;
    // The cards stay made while another view shows, so hover and popups of a kept card survive.
    syncServers();
    QWidget *shown = m_view == View::loading ? m_skeleton
                     : m_view == View::error ? m_error
                     : m_view == View::empty ? m_empty
                                             : static_cast<QWidget *>(m_scroll);
    if (m_stack->currentWidget() != shown)
        m_stack->setCurrentWidget(shown);
}

void ServerList::syncServers() {
    const QList<cloud::CloudServerConstPtr> &servers = m_services.servers.servers();
    m_servers.clear();
    m_servers.reserve(servers.size());
    m_index.clear();
    m_index.reserve(servers.size());
    // A server listed twice shows once, at its first place.
    for (const cloud::CloudServerConstPtr &s : servers) {
        if (!s || m_index.contains(s->id))
            continue;
        m_index.insert(s->id, int(m_servers.size()));
        m_servers.append(s);
    }
    // A card whose server is still listed takes the new record; the others go in the layout below.
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it)
        if (const int i = m_index.value(it.key(), -1); i >= 0)
            it.value()->setServer(m_servers[i]);
    updateBar();
    layoutCards();
}

int ServerList::cardHeight() {
    // Every card is as high as the first one made: the texts are cut to one line, never wrapped.
    if (m_cardHeight == 0 && !m_servers.isEmpty()) {
        ServerCard probe(m_services, m_servers.first());
        m_cardHeight = qMax(probe.sizeHint().height(), probe.minimumSizeHint().height());
    }
    return m_cardHeight;
}

void ServerList::updateBar() {
    QScrollBar *bar = m_scroll->verticalScrollBar();
    const int viewHeight = m_scroll->viewport()->height();
    const int step = pitch();
    const qint64 content = m_servers.isEmpty() ? 0 : 2 * qint64(m_margin) + qint64(m_servers.size()) * step - m_spacing;
    bar->setPageStep(viewHeight);
    // Three lines to a notch: a notch moves the list by one card.
    bar->setSingleStep(qMax(1, step / 3));
    bar->setRange(0, int(qBound<qint64>(0, content - viewHeight, qint64(std::numeric_limits<int>::max()))));
}

void ServerList::layoutCards() {
    if (m_layingOut)
        return;
    m_layingOut = true;
    QWidget *viewport = m_scroll->viewport();
    const int top = m_scroll->verticalScrollBar()->value();
    const int viewHeight = viewport->height();
    const int step = pitch();
    const int count = int(m_servers.size());
    // The cards in sight and a screenful either side, so a turn of the wheel or an arrow finds its card made.
    int from = 0;
    int to = -1;
    if (count > 0 && step > 0) {
        const int first = qMax(0, (top - m_margin) / step);
        const int last = qMin(count - 1, (top + viewHeight - m_margin) / step);
        const int extra = viewHeight / step + 1;
        from = qMax(0, first - extra);
        to = qMin(count - 1, last + extra);
    }
    QWidget *focus = QApplication::focusWidget();
    QList<ServerCard *> spare;
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        const int i = m_index.value(it.key(), -1);
        ServerCard *c = it.value();
        // The focused card keeps its server out of sight too, so Enter never opens another one.
        const bool focused = focus && (c == focus || c->isAncestorOf(focus));
        if ((i >= from && i <= to) || (i >= 0 && focused)) {
            ++it;
            continue;
        }
        spare.append(c);
        it = m_cards.erase(it);
    }
    bool changed = false;
    for (int i = from; i <= to; ++i) {
        const cloud::CloudServerConstPtr &s = m_servers[i];
        if (m_cards.contains(s->id))
            continue;
        ServerCard *c = nullptr;
        if (!spare.isEmpty()) {
            c = spare.takeLast();
            c->setServer(s);
        } else {
            c = new ServerCard(m_services, s, viewport);
            c->setFixedHeight(cardHeight());
            m_arrows->watch(c);
            c->installEventFilter(this);
        }
        m_cards.insert(s->id, c);
        changed = true;
    }
    for (ServerCard *gone : spare) {
        gone->hide();
        gone->deleteLater();
    }
    const int width = qMax(0, viewport->width() - 2 * m_margin);
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        const int i = m_index.value(it.key());
        ServerCard *c = it.value();
        c->setGeometry(m_margin, m_margin + i * step - top, width, cardHeight());
        if (c->isHidden())
            c->show();
    }
    // Tab goes through the cards in list order, whichever card a server was handed: each card, then its
    // address and power buttons.
    if (changed) {
        QList<QWidget *> stops;
        for (ServerCard *c : cards()) {
            stops.append(c);
            for (QWidget *part : c->findChildren<QWidget *>())
                if (part->focusPolicy() & Qt::TabFocus)
                    stops.append(part);
        }
        placeInTabChain(m_scroll, stops);
    }
    m_layingOut = false;
}

void ServerList::focusServer(int index) {
    if (index < 0 || index >= m_servers.size())
        return;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    const int top = m_margin + index * pitch();
    const int bottom = top + cardHeight();
    const int viewHeight = m_scroll->viewport()->height();
    if (top - m_margin < bar->value())
        bar->setValue(top - m_margin);
    else if (bottom + m_margin > bar->value() + viewHeight)
        bar->setValue(bottom + m_margin - viewHeight);
    layoutCards();
    if (ServerCard *c = m_cards.value(m_servers[index]->id))
        c->setFocus(Qt::TabFocusReason);
}

bool ServerList::eventFilter(QObject *watched, QEvent *event) {
    // The arrows are the group's; the keys that reach past the cards made are the list's, which makes the card.
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *c = qobject_cast<ServerCard *>(watched);
    auto *key = static_cast<QKeyEvent *>(event);
    if (!c || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const int at = indexOf(c->server()->id);
    if (at < 0)
        return false;
    const int screen = qMax(1, m_scroll->viewport()->height() / qMax(1, pitch()));
    int target = at;
    switch (key->key()) {
    case Qt::Key_PageUp:
        target = at - screen;
        break;
    case Qt::Key_PageDown:
        target = at + screen;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = int(m_servers.size()) - 1;
        break;
    default:
        return false;
    }
    key->accept();
    focusServer(qBound(0, target, int(m_servers.size()) - 1));
    return true;
}

} // namespace kivo
