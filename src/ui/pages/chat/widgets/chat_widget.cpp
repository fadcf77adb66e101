#include "pages/chat/widgets/chat_widget.h"

#include "pages/chat/widgets/chat_begin_header.h"
#include "pages/chat/widgets/chat_history_list.h"
#include "pages/chat/widgets/chat_message_group_widget.h"
#include "style/app_style.h"
#include "theme/theme_helper.h"
#include "views/busy_spinner.h"
#include "views/load_error_view.h"

#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace kivo {

namespace {

const QString kHeaderKey = QStringLiteral("\x01header");

// Stands in for the editor when the member may not send here.
class NoPermissionNotice : public QWidget {
public:
    explicit NoPermissionNotice(QWidget *parent) : QWidget(parent) {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(12 + 16, 16, 12 + 16, 8 + 16);
        auto *text = new QLabel(QStringLiteral("你没有权限在此频道发送消息"), this);
        QFont font = text->font();
        font.setPixelSize(15);
        text->setFont(font);
        AppStyle::setTextRole(text, AppStyle::TextRole::secondary);
        layout->addWidget(text);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ThemeHelper::dividerColor(), 1));
        painter.setBrush(ThemeHelper::withOpacity(ThemeHelper::cardColor(), 0.3));
        painter.drawRoundedRect(QRectF(rect()).adjusted(12.5, 0.5, -12.5, -8.5), 16, 16);
    }
};

// A cheap guess of the height of a run's first row of this many messages before it is laid out, so the
// scroll range is near the truth.
int estimateHeight(qsizetype messages) { return 70 + 34 * int(messages - 1); }

// Changes whenever anything shown in the group changes, so unchanged groups are left alone.
quint64 revisionOf(const ChatMessageGroup &group, bool divider) {
    size_t seed = qHash(group.dateKey) ^ (divider ? 0x9e3779b9u : 0);
    for (const ChatMessage &m : group.messages) {
        seed = qHashMulti(seed, m.id, m.loading, m.errorMsg, m.userId);
        for (const ChatMessageContent &part : m.messages)
            seed = qHashMulti(seed, part.type, part.content, part.createTime.toMSecsSinceEpoch());
    }
    return seed;
}

} // namespace

ChatWidget::ChatWidget(Options options, State state, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_state(std::move(state)) {
    m_options.context.images = m_options.imageLoader;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_spinnerBox = new QWidget(this);
    auto *spinnerLayout = new QHBoxLayout(m_spinnerBox);
    spinnerLayout->setContentsMargins(0, 8, 0, 8);
    m_spinner = new BusySpinner(20, 2, std::nullopt, m_spinnerBox);
    m_spinner->setFixedSize(20, 20);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    // Over the history's top edge, not above it: a spinner that took its own room would push the history down
    // while an older page loads and pull it up when it came, moving what the reader reads.
    m_spinnerBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinnerBox->hide();

    // In place of the history when the first page failed, above it when an older one did.
    m_error = new LoadErrorView(
        QStringLiteral("加载失败"),
        [this] {
            if (m_options.onRetry)
                m_options.onRetry();
        },
        this);
    m_error->setObjectName(QStringLiteral("chatLoadError"));
    m_error->hide();
    layout->addWidget(m_error);

    m_history = new ChatHistoryList(this);
    m_history->installEventFilter(this);
    m_history->setContentMargins(QMargins(12, 8, 12, 8));
    m_history->setOpaque(!m_options.transparent);
    m_history->setFactory(
        [this](int index, QWidget *parent) -> QWidget * {
            if (showsHeader()) {
                if (index == 0)
                    return new ChatBeginHeader(*m_state.begin, m_options.imageLoader, parent);
                --index;
            }
            const Place &place = m_places[index];
            if (place.from > 0)
                return ChatMessageGroupWidget::continuation(rowGroup(place), m_options.context, parent);
            return new ChatMessageGroupWidget(rowGroup(place), place.group, m_groups, m_options.context, parent);
        },
        [this](QWidget *widget, int index) { return bindRow(widget, index); });
    m_history->setReuse([this](QWidget *widget, int index) {
        // A row of many messages taken for a short one would shed them all within one frame: a new row costs less.
        const int row = index - (showsHeader() ? 1 : 0);
        if (const auto *group = qobject_cast<ChatMessageGroupWidget *>(widget); group && row >= 0) {
            const Place &place = m_places[row];
            if (group->group().messages.size() > place.to - place.from + kShedPerReuse)
                return false;
        }
        return bindRow(widget, index);
    });
    layout->addWidget(m_history, 1);
    layout->addSpacing(8);

    if (m_options.canSend) {
        if (m_options.editor)
            m_editor = m_options.editor(this);
        if (m_editor)
            layout->addWidget(m_editor);
    } else {
        m_notice = new NoPermissionNotice(this);
        layout->addWidget(m_notice);
    }

    connect(m_history->verticalScrollBar(), &QScrollBar::valueChanged, this, &ChatWidget::onScrolled);
    // At the top a wheel turn, a drag or a key moves nothing, yet the reader asks for older messages.
    connect(m_history->verticalScrollBar(), &QScrollBar::actionTriggered, this, &ChatWidget::onScrollAction);
    // A handle dragged against the top moves nothing either.
    connect(m_history->verticalScrollBar(), &QScrollBar::sliderReleased, this,
            [this] { onScrollAction(QAbstractSlider::SliderMove); });
    m_frame.setSingleShot(true);
    m_frame.setInterval(kFrameMs);
    connect(&m_frame, &QTimer::timeout, this, &ChatWidget::applyPosted);
    rebuild({});
}

void ChatWidget::setState(State state) {
    m_posted = nullptr;
    m_frame.stop();
    QList<ChatMessage> previous = std::exchange(m_state.messages, {});
    m_state = std::move(state);
    rebuild(std::move(previous));
    if (std::exchange(m_bottomAfterPosted, false))
        m_history->scrollToBottom();
}

void ChatWidget::postState(State state) {
    postState([state = std::move(state)] { return state; });
}

void ChatWidget::postState(std::function<State()> current) {
    m_posted = std::move(current);
    // Not restarted by later posts: a steady flood still shows once a frame.
    if (!m_frame.isActive())
        m_frame.start();
}

void ChatWidget::applyPosted() {
    if (m_posted)
        setState(std::exchange(m_posted, nullptr)());
}

bool ChatWidget::bindRow(QWidget *widget, int index) {
    if (showsHeader() && index-- == 0)
        return false;
    auto *group = qobject_cast<ChatMessageGroupWidget *>(widget);
    const Place &place = m_places[index];
    // A run's first row and its further rows are laid out differently: each only takes its own kind.
    if (!group || group->isContinuation() != (place.from > 0))
        return false;
    group->setGroup(rowGroup(place), place.group, m_groups);
    return true;
}

bool ChatWidget::showsHeader() const { return m_state.begin.has_value() && !m_state.hasMore; }

void ChatWidget::rebuild(QList<ChatMessage> previous) {
    ++m_rebuilds;
    const bool failed = !m_state.loadError.isEmpty() && !m_state.isLoadingMore;
    const bool nothingShown = failed && m_state.messages.isEmpty();
    // An older page asked again after it failed keeps the notice's room until it comes: the room going while it
    // loads would pull the history up under the reader, while a page coming above takes its place unseen.
    m_errorRoomKept = m_state.isLoadingMore && !m_state.messages.isEmpty() && (m_errorRoomKept || !m_error->isHidden());
    QSizePolicy errorPolicy = m_error->sizePolicy();
    errorPolicy.setRetainSizeWhenHidden(m_errorRoomKept);
    m_error->setSizePolicy(errorPolicy);
    m_error->setVisible(failed);
    m_spinnerBox->setVisible(m_state.isLoadingMore);
    if (m_state.isLoadingMore) {
        placeSpinner();
        m_spinnerBox->raise();
    }
    static_cast<QBoxLayout *>(layout())->setStretchFactor(m_error, nothingShown ? 1 : 0);
    m_history->setVisible(!nothingShown);
    // Only the messages between the unchanged newest and oldest ends can change a group: a new message,
    // an older page, an update by id.
    const QList<ChatMessage> &now = m_state.messages;
    const qsizetype shorter = qMin(now.size(), previous.size());
    qsizetype head = 0;
    while (head < shorter && now[head] == previous[head])
        ++head;
    if (head == now.size() && now.size() == previous.size()) {
        // The same messages (the owner's other details changed, or its flags): the groups and rows stay.
        keepOwnList(std::move(previous), head, 0);
        showRows(false, false);
        return;
    }
    qsizetype tail = 0;
    while (tail < shorter - head && now[now.size() - 1 - tail] == previous[previous.size() - 1 - tail])
        ++tail;
    // An older page: what came is older than all that was shown. The row that held the oldest message keeps
    // its name while the page's messages join it above.
    // Newer messages may come in the same frame: what tells is that the oldest shown before now has older ones
    // after it in the list.
    bool older = false;
    if (!previous.isEmpty() && !now.isEmpty() && now.last().id != previous.last().id) {
        const QString &oldest = previous.last().id;
        for (qsizetype i = now.size() - 2; i >= 0 && !older; --i)
            older = now.at(i).id == oldest;
    }
    const QString oldTopId = older ? previous.last().id : QString();
    const QString oldTopKey = older && !m_rowCache.isEmpty() ? m_rowCache.first().key : QString();
    if (now.isEmpty())
        m_keptNames.clear();
    QList<qsizetype> touched;
    // A push or a sent message changes only the newest end: the older groups stay as they are.
    const bool regrouped =
        head == 0 && tail != 0 && m_groupsInOrder && regroupNewest(previous.size() - tail, now.size() - tail, &touched);
    if (!regrouped) {
        touched.clear();
        m_groups = group(now, head, now.size() - tail, &touched, &m_groupsInOrder);
        m_grouped += now.size();
    }

    // The groups before the first touched one keep their rows, keys and revisions as they were, and so do the
    // rows of that group before its first changed message (a run that grows at its end); the rows are made again
    // from there on.
    qsizetype keptGroups = 0;
    qsizetype keptRows = 0;
    qsizetype resumeAt = 0; // where the rows of group keptGroups are made again from
    if (regrouped) {
        keptGroups =
            std::find_if(touched.cbegin(), touched.cend(), [](qsizetype at) { return at >= 0; }) - touched.cbegin();
        keptGroups = qMin(keptGroups, m_groupKeys.size());
        keptRows = std::lower_bound(m_places.cbegin(), m_places.cend(), keptGroups,
                                    [](const Place &place, qsizetype g) { return place.group < g; }) -
                   m_places.cbegin();
        if (keptGroups < m_groups.size() && keptGroups < m_groupKeys.size() && touched[keptGroups] > 0 &&
            m_groups[keptGroups].messages.first().id + QLatin1Char('@') + m_groups[keptGroups].dateKey ==
                m_groupKeys[keptGroups]) {
            // Its first message leads it as before. A row whose end is still before the change ends where it
            // did: whether the message after it starts a row is the same as before.
            while (keptRows < m_places.size() && m_places[keptRows].group == keptGroups &&
                   m_places[keptRows].to < touched[keptGroups])
                resumeAt = m_places[keptRows++].to;
        }
    }
    const bool partial = resumeAt > 0;
    QHash<QString, Revision> fresh;
    if (keptGroups > 0 || partial) {
        for (qsizetype r = keptRows; r < m_rowCache.size(); ++r)
            m_revisions.remove(m_rowCache[r].key);
        for (qsizetype g = keptGroups + (partial ? 1 : 0); g < m_groupKeys.size(); ++g)
            if (const auto it = m_keyCounts.find(m_groupKeys[g]); it != m_keyCounts.end() && --*it <= 0)
                m_keyCounts.erase(it);
        m_rowCache.resize(keptRows);
        m_places.resize(keptRows);
        m_groupKeys.resize(keptGroups + (partial ? 1 : 0));
        m_groupRepeats.resize(m_groupKeys.size());
    } else {
        m_rowCache.clear();
        m_places.clear();
        m_groupKeys.clear();
        m_groupRepeats.clear();
        m_keyCounts.clear();
        fresh.reserve(m_groups.size());
    }
    // Made again from the first group: the old revisions are read while the new ones are collected.
    QHash<QString, Revision> &revisions = keptGroups > 0 || partial ? m_revisions : fresh;
    for (qsizetype i = keptGroups; i < m_groups.size(); ++i) {
        const ChatMessageGroup &group = m_groups[i];
        const bool divider = i == 0 || m_groups[i - 1].dateKey != group.dateKey;
        // A group is its first message's run: the same key for as long as that message leads it.
        const QString base = group.messages.first().id + QLatin1Char('@') + group.dateKey;
        const QString day = QLatin1Char('@') + group.dateKey;
        const bool resumed = partial && i == keptGroups;
        // A message can be listed twice (an older page counted from a newer end overlaps the list): each of
        // its runs is a row of its own. A repeat of the run names its rows apart.
        QString repeat;
        if (resumed) {
            repeat = m_groupRepeats[i];
        } else {
            if (const int seen = m_keyCounts[base]++; seen > 0)
                repeat = QLatin1Char('#') + QString::number(seen);
            m_groupKeys.append(base);
            m_groupRepeats.append(repeat);
        }
        const QString key = base + repeat;
        // The first row is the run's; the others are named by their first message, where a row starts whatever
        // joins the run at either end.
        for (const auto &[from, to] : rowSpans(group.messages, resumed ? resumeAt : 0)) {
            const Place place{int(i), from, to};
            const QString &first = group.messages.at(from).id;
            QString rowKey = from == 0 ? key : first + day + repeat;
            if (older && !oldTopKey.isEmpty()) {
                for (qsizetype m = from + 1; m < to; ++m)
                    if (group.messages.at(m).id == oldTopId)
                        m_keptNames.insert(first, oldTopKey);
            }
            // A row that older messages joined above keeps the name it had, so it stays the row being read.
            if (const auto named = m_keptNames.constFind(first); named != m_keptNames.cend())
                rowKey = *named;
            // Runs that overlap (a message listed twice) may meet on one message.
            while (revisions.contains(rowKey))
                rowKey += QLatin1Char('+');
            const bool rowDivider = divider && from == 0;
            Revision revision{0, to - from, rowDivider};
            // A row before the group's first changed message shows what it showed (a run grows at its end).
            const bool changed = touched[i] >= 0 && to > touched[i];
            const auto kept = changed ? m_revisions.cend() : m_revisions.constFind(rowKey);
            if (kept != m_revisions.cend() && kept->size == revision.size && kept->divider == rowDivider)
                revision.value = kept->value;
            else
                revision.value = revisionOf(rowGroup(place), rowDivider);
            revisions.insert(rowKey, revision);
            const int height = from == 0 ? estimateHeight(to - from) : 34 * int(to - from);
            m_rowCache.append({rowKey, revision.value, height + (rowDivider ? 30 : 0)});
            m_places.append(place);
        }
    }
    if (keptGroups == 0 && !partial)
        m_revisions = std::move(fresh);
    keepOwnList(std::move(previous), head, tail);
    showRows(true, older);
}

void ChatWidget::showRows(bool rowsChanged, bool older) {
    const bool header = showsHeader();
    const quint64 headerRevision = header ? qHashMulti(0, m_state.begin->picture.value_or(QString()),
                                                       m_state.begin->title, m_state.begin->subtitle)
                                          : 0;
    if (!rowsChanged && header == m_headerShown && headerRevision == m_headerRevision)
        return;
    m_headerShown = header;
    m_headerRevision = headerRevision;
    if (!header) {
        m_history->setRows(m_rowCache, older);
        return;
    }
    QList<ChatHistoryList::Row> rows;
    rows.reserve(m_rowCache.size() + 1);
    rows.append({kHeaderKey, headerRevision, 120});
    rows.append(m_rowCache);
    m_history->setRows(rows, older);
}

void ChatWidget::keepOwnList(QList<ChatMessage> previous, qsizetype head, qsizetype tail) {
    // The owner's list shared past this frame would be copied whole at its next change (a push), and the copy
    // this view held dropped whole at the next frame: with a few messages changed, the list shown before takes
    // them in place and the owner's list is let go.
    const QList<ChatMessage> &now = m_state.messages;
    const qsizetype was = previous.size() - head - tail;
    const qsizetype is = now.size() - head - tail;
    if (previous.isEmpty() || is + was > now.size() / 2)
        return;
    const qsizetype common = qMin(was, is);
    for (qsizetype i = head; i < head + common; ++i)
        previous[i] = now[i];
    if (is > was) {
        previous.insert(head + common, is - was, ChatMessage{});
        for (qsizetype i = head + common; i < head + is; ++i)
            previous[i] = now[i];
    } else if (was > is) {
        previous.remove(head + common, was - is);
    }
    m_state.messages = std::move(previous);
}

QList<std::pair<qsizetype, qsizetype>> ChatWidget::rowSpans(const QList<ChatMessage> &run, qsizetype from) {
    QList<std::pair<qsizetype, qsizetype>> spans;
    for (qsizetype at = from + 1; at <= run.size(); ++at) {
        const bool starts = at < run.size() && (qHash(run.at(at).id, 0) % kRowStartEvery == 0 ||
                                                at - from >= kFollowUpsPerRow + (from == 0 ? 1 : 0));
        if (at == run.size() || starts) {
            spans.append({from, at});
            from = at;
        }
    }
    return spans;
}

ChatMessageGroup ChatWidget::rowGroup(const Place &place) const {
    const ChatMessageGroup &group = m_groups[place.group];
    if (place.from == 0 && place.to == group.messages.size())
        return group;
    ChatMessageGroup part = group;
    part.messages = group.messages.mid(place.from, place.to - place.from);
    return part;
}

void ChatWidget::scrollToBottom() {
    if (m_posted) {
        m_bottomAfterPosted = true;
        return;
    }
    m_history->scrollToBottom();
}

void ChatWidget::onScrolled(int value) {
    if (value <= kLoadMoreThreshold && !m_state.isLoadingMore && m_options.onLoadMore)
        m_options.onLoadMore();
}

void ChatWidget::onScrollAction(int action) {
    const QScrollBar *bar = m_history->verticalScrollBar();
    // The bar is about to move to sliderPosition(); upwards, or nowhere when already at the top.
    const bool up = action == QAbstractSlider::SliderSingleStepSub || action == QAbstractSlider::SliderPageStepSub ||
                    action == QAbstractSlider::SliderToMinimum ||
                    (action == QAbstractSlider::SliderMove && bar->sliderPosition() <= bar->value());
    if (!up || bar->sliderPosition() > kLoadMoreThreshold || m_olderAsked)
        return;
    // After the action: the owner may change the view, which must not happen while the bar moves.
    m_olderAsked = true;
    QTimer::singleShot(0, this, [this] {
        m_olderAsked = false;
        if (!m_state.isLoadingMore && m_options.onLoadMore)
            m_options.onLoadMore();
    });
}

bool ChatWidget::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_history && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeSpinner();
    return QWidget::eventFilter(watched, event);
}

void ChatWidget::placeSpinner() {
    // In the room the failed page's notice kept, else over the history's top edge.
    const QRect area = m_errorRoomKept ? m_error->geometry() : m_history->geometry();
    const int height = m_spinnerBox->sizeHint().height();
    const int top = m_errorRoomKept ? area.y() + qMax(0, (area.height() - height) / 2) : area.y();
    m_spinnerBox->setGeometry(area.x(), top, area.width(), height);
}

void ChatWidget::paintEvent(QPaintEvent *) {
    if (m_options.transparent)
        return;
    QPainter(this).fillRect(rect(), ThemeHelper::backgroundColor());
}

QString ChatWidget::dayKey(const QDateTime &time) { return time.date().toString(QStringLiteral("yyyy-MM-dd")); }

QList<ChatMessageGroup> ChatWidget::groupMessages(const QList<ChatMessage> &newestFirst) {
    return group(newestFirst, 0, 0, nullptr);
}

bool ChatWidget::regroupNewest(qsizetype dropped, qsizetype changed, QList<qsizetype> *touched) {
    const QList<ChatMessage> &now = m_state.messages;
    // Groups read oldest first hold the messages in order: take the dropped ones off the newest end. On
    // failure the caller groups the whole list again.
    QList<ChatMessageGroup> groups = std::move(m_groups);
    qsizetype cut = groups.size(); // groups from here on are new or changed
    while (dropped > 0 && !groups.isEmpty()) {
        ChatMessageGroup &last = groups.last();
        cut = groups.size() - 1;
        if (last.messages.size() > dropped) {
            last.messages.resize(last.messages.size() - dropped);
            dropped = 0;
        } else {
            dropped -= last.messages.size();
            groups.removeLast();
            cut = groups.size();
        }
    }
    if (groups.isEmpty())
        return false;
    // The last kept group's messages before this stay as they were, whatever joins it.
    const qsizetype lastKept = groups.size() - 1;
    const qsizetype lastKeptSize = groups.last().messages.size();
    QDate keyDate;
    QString key;
    for (qsizetype i = changed - 1; i >= 0; --i) {
        const ChatMessage &message = now[i];
        if (const QDate date = message.createTime.date(); date != keyDate || key.isNull()) {
            keyDate = date;
            key = dayKey(message.createTime);
        }
        const ChatMessageGroup &last = groups.last();
        if (key != last.dateKey) {
            // A day that comes back joins its earlier groups: left to a full grouping.
            for (const ChatMessageGroup &earlier : std::as_const(groups))
                if (earlier.dateKey == key)
                    return false;
        }
        if (key != last.dateKey || message.userId != last.userId) {
            groups.append({message.userId, message.nickname, message.headPortrait, message.createTime, key, {}});
        } else {
            cut = qMin(cut, groups.size() - 1);
        }
        groups.last().messages.append(message);
    }
    touched->fill(-1, groups.size());
    for (qsizetype i = cut; i < groups.size(); ++i)
        (*touched)[i] = i == lastKept ? lastKeptSize : 0;
    m_groups = std::move(groups);
    m_grouped += changed;
    return true;
}

QList<ChatMessageGroup> ChatWidget::group(const QList<ChatMessage> &newestFirst, qsizetype changedFrom,
                                          qsizetype changedTo, QList<qsizetype> *touched, bool *inOrder) {
    // Day keys in the order first met; a day that comes back after another keeps collecting in its own list.
    QStringList dayOrder;
    QHash<QString, QList<ChatMessageGroup>> byDay;
    QHash<QString, QList<qsizetype>> touchedByDay;
    std::optional<QString> previousDay;
    std::optional<QString> previousSender;
    if (inOrder)
        *inOrder = true;
    QDate keyDate;
    QString key;
    for (qsizetype i = newestFirst.size() - 1; i >= 0; --i) {
        const ChatMessage &message = newestFirst[i];
        // Formatting a date is slow; neighbours mostly share their day.
        if (const QDate date = message.createTime.date(); date != keyDate || key.isNull()) {
            keyDate = date;
            key = dayKey(message.createTime);
        }
        const QString &day = key;
        if (day != previousDay) {
            if (!byDay.contains(day)) {
                byDay.insert(day, {});
                dayOrder.append(day);
            } else if (inOrder) {
                *inOrder = false;
            }
            previousSender.reset();
            previousDay = day;
        }
        QList<ChatMessageGroup> &groups = byDay[day];
        QList<qsizetype> &marks = touchedByDay[day];
        if (message.userId != previousSender) {
            groups.append({message.userId, message.nickname, message.headPortrait, message.createTime, day, {}});
            marks.append(-1);
            previousSender = message.userId;
        }
        if (marks.last() < 0 && i >= changedFrom && i < changedTo)
            marks.last() = groups.last().messages.size();
        groups.last().messages.append(message);
    }
    QList<ChatMessageGroup> result;
    result.reserve(newestFirst.size());
    for (const QString &day : std::as_const(dayOrder)) {
        result.append(byDay.value(day));
        if (touched)
            touched->append(touchedByDay.value(day));
    }
    return result;
}

} // namespace kivo
