#include "pages/chat/widgets/chat_message_group_widget.h"

#include "pages/chat/widgets/chat_content_factory.h"
#include "pages/chat/widgets/hover_message_widget.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "utils/shown_text.h"
#include "views/user_avatar.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QSet>

namespace kivo {

namespace {

const char *const kMessageProperty = "chatMessageId";

// A one-line text cut with an ellipsis, with an optional icon before it.
class ElidedLine : public QWidget {
public:
    enum class Role { name, error };

    ElidedLine(const QString &text, Role role, QWidget *parent) : QWidget(parent), m_text(text), m_role(role) {
        QFont font = this->font();
        font.setPixelSize(role == Role::name ? 14 : 12);
        if (role == Role::name)
            font.setWeight(QFont::Medium);
        setFont(font);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setFixedHeight(QFontMetrics(font).height());
    }

    void setText(const QString &text) {
        if (text == m_text)
            return;
        m_text = text;
        updateGeometry();
        update();
    }
    const QString &text() const { return m_text; }

    QSize sizeHint() const override {
        return {iconSpace() + fontMetrics().horizontalAdvance(m_text), fontMetrics().height()};
    }
    QSize minimumSizeHint() const override { return {iconSpace(), fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        const QColor color = m_role == Role::name ? ThemeHelper::textColor() : ThemeHelper::errorColor();
        if (m_role == Role::error) {
            painter.setRenderHint(QPainter::Antialiasing);
            IconFont::paint(painter, QRectF(0, (height() - 14) / 2.0, 14, 14), QStringLiteral("error"), color);
        }
        painter.setPen(color);
        const QRect area = rect().adjusted(iconSpace(), 0, 0, 0);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         ShownText::elided(fontMetrics(), m_text, Qt::ElideRight, area.width()));
    }

private:
    int iconSpace() const { return m_role == Role::error ? 14 + 4 : 0; }

    QString m_text;
    Role m_role;
};

class ChatMessageGroupWidgetDividerLine : public QWidget {
public:
    explicit ChatMessageGroupWidgetDividerLine(QWidget *parent) : QWidget(parent) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), ThemeHelper::dividerColor()); }
};

QLabel *selectableText(const QString &text, int pixelSize, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    AppStyle::setTextRole(label, AppStyle::TextRole::secondary);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

// A column of message rows. Its size hint gives only the width it wants: its height comes from
// heightForWidth, so no text is laid out at a guessed width.
class Column : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return layout()->sizeHint(); }
};

// One message of the run: its content rows and its error line. The first message of a run shows only
// its first part and no gutter; a follow-up shows every part in a gutter row.
class MessageView : public Column {
public:
    MessageView(const ChatMessage &message, bool first, const ChatViewContext &context, QWidget *parent)
        : Column(parent), m_first(first), m_context(context) {
        setProperty(kMessageProperty, message.id);
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
        build(message);
    }

    // Another message (a row reused for another part of the history) or the same one changed.
    void setMessage(const ChatMessage &message) {
        if (message == m_message)
            return;
        if (message.id != m_message.id)
            setProperty(kMessageProperty, message.id);
        if (message.messages != m_message.messages ||
            m_context.allowsLocalPictures(message) != m_context.allowsLocalPictures(m_message)) {
            build(message);
            return;
        }
        m_message = message;
        for (auto *row : std::as_const(m_rows))
            row->setLoading(message.loading);
        setError(message.errorMsg);
    }

private:
    void build(const ChatMessage &message) {
        m_message = message;
        const bool local = m_context.allowsLocalPictures(message);
        const auto parts = m_first ? message.messages.mid(0, 1) : message.messages;
        if (rebind(parts, local)) {
            setError(message.errorMsg);
            return;
        }
        while (QLayoutItem *item = m_layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        m_rows.clear();
        m_contents.clear();
        m_error = nullptr;
        for (const ChatMessageContent &part : parts) {
            QWidget *content = ChatContentFactory::build(part, m_context, local, this);
            m_contents.append(content);
            if (m_first) {
                if (content)
                    m_layout->addWidget(content);
                continue;
            }
            m_layout->addSpacing(2);
            auto *row = new HoverMessageWidget(content, part.createTime, message.loading,
                                               &ChatContentFactory::formatTime, this);
            m_rows.append(row);
            m_layout->addWidget(row);
        }
        setError(message.errorMsg);
    }

    // The widgets made for the parts before take these parts when they are of the same kinds: making and
    // styling widgets costs far more than giving them a new text.
    bool rebind(const QList<ChatMessageContent> &parts, bool local) {
        if (m_contents.size() != parts.size())
            return false;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (!m_contents[i] || !ChatContentFactory::rebind(m_contents[i], parts[i], m_context, local, this))
                return false;
            if (!m_first) {
                m_rows[i]->setTime(parts[i].createTime);
                m_rows[i]->setLoading(m_message.loading);
            }
        }
        return true;
    }

    void setError(const QString &error) {
        if (error.isEmpty()) {
            if (m_error) {
                m_layout->removeWidget(m_error->parentWidget());
                delete m_error->parentWidget();
                m_error = nullptr;
            }
            return;
        }
        if (m_error) {
            m_error->setText(error);
            return;
        }
        auto *holder = new QWidget(this);
        auto *layout = new QHBoxLayout(holder);
        layout->setContentsMargins(m_first ? 2 : 45, 2, 0, 0);
        m_error = new ElidedLine(error, ElidedLine::Role::error, holder);
        m_error->setObjectName(QStringLiteral("chatErrorLine"));
        layout->addWidget(m_error);
        m_layout->addWidget(holder);
    }

    bool m_first;
    const ChatViewContext &m_context;
    ChatMessage m_message;
    QVBoxLayout *m_layout;
    QList<HoverMessageWidget *> m_rows;
    QList<QWidget *> m_contents; // by part; null for a part drawn as nothing
    ElidedLine *m_error = nullptr;
};

// A part of a group not shown yet is not shown explicitly: that would lay it out, text and all, at the
// group's provisional size. It shows with the group unless hidden.
void setPartVisible(QWidget *part, bool visible) {
    if (!visible)
        part->hide();
    else if (!part->isVisibleTo(part->parentWidget()))
        part->show();
}

bool dividerBefore(int index, const ChatMessageGroup &group, const QList<ChatMessageGroup> &groups) {
    return index <= 0 || index > groups.size() || groups[index - 1].dateKey != group.dateKey;
}

} // namespace

ChatMessageGroupWidget::ChatMessageGroupWidget(const ChatMessageGroup &group, int index,
                                               const QList<ChatMessageGroup> &groups, ChatViewContext context,
                                               QWidget *parent)
    : QWidget(parent), m_group(group), m_context(std::move(context)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    showDivider(dividerBefore(index, group, groups));

    layout->addSpacing(10);
    auto *block = new QHBoxLayout;
    block->setSpacing(12);
    block->setAlignment(Qt::AlignTop);
    m_avatar = new UserAvatar(group.headPortrait.value_or(QString()), 40, m_context.images, this);
    m_avatar->setType(QStringLiteral("person"));
    // The hand and the click it takes, as the other avatars; it does nothing, so no Tab stops at every message.
    m_avatar->setOnTap([] {}, false);
    block->addWidget(m_avatar, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_name = new ElidedLine(group.nickname, ElidedLine::Role::name, this);
    header->addWidget(m_name, 0);
    m_timeLabel = selectableText(ChatContentFactory::formatTime(group.createTime), 12, this);
    header->addWidget(m_timeLabel);
    header->addStretch(1);
    column->addLayout(header);
    m_firstSlot = new QVBoxLayout;
    m_firstSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_firstSlot);
    block->addLayout(column, 1);
    layout->addLayout(block);

    addFollowUpColumn();

    if (!group.messages.isEmpty()) {
        m_first = new MessageView(group.messages.first(), true, m_context, this);
        m_firstSlot->addWidget(m_first);
    }
    syncFollowUps();
}

ChatMessageGroupWidget::ChatMessageGroupWidget(const ChatMessageGroup &group, ChatViewContext context, QWidget *parent,
                                               Continuation)
    : QWidget(parent), m_group(group), m_context(std::move(context)), m_continuation(true) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    addFollowUpColumn();
    syncFollowUps();
}

ChatMessageGroupWidget *ChatMessageGroupWidget::continuation(const ChatMessageGroup &group, ChatViewContext context,
                                                             QWidget *parent) {
    return new ChatMessageGroupWidget(group, std::move(context), parent, Continuation{});
}

void ChatMessageGroupWidget::addFollowUpColumn() {
    m_followUps = new Column(this);
    m_followUpLayout = new QVBoxLayout(m_followUps);
    m_followUpLayout->setContentsMargins(8, 0, 0, 0);
    m_followUpLayout->setSpacing(0);
    layout()->addWidget(m_followUps);
}

void ChatMessageGroupWidget::showDivider(bool shown) {
    // Most groups of a long history continue a day: their divider is made only once it shows.
    if (!m_divider) {
        if (!shown)
            return;
        m_divider = new QWidget(this);
        auto *dividerRow = new QHBoxLayout(m_divider);
        dividerRow->setContentsMargins(0, 6, 16, 6);
        dividerRow->setSpacing(16);
        dividerRow->addWidget(new ChatMessageGroupWidgetDividerLine(m_divider), 1);
        m_dayLabel = selectableText(m_group.dateKey, 12, m_divider);
        dividerRow->addWidget(m_dayLabel);
        dividerRow->addWidget(new ChatMessageGroupWidgetDividerLine(m_divider), 1);
        static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_divider);
    }
    setPartVisible(m_divider, shown);
}

void ChatMessageGroupWidget::setGroup(const ChatMessageGroup &group, int index, const QList<ChatMessageGroup> &groups) {
    if (m_continuation) {
        if (group != m_group) {
            m_group = group;
            syncFollowUps();
        }
        return;
    }
    if (group == m_group) {
        showDivider(dividerBefore(index, group, groups));
        return;
    }
    m_group = group;
    if (m_dayLabel)
        m_dayLabel->setText(group.dateKey);
    showDivider(dividerBefore(index, group, groups));
    m_avatar->setHeadPortrait(group.headPortrait.value_or(QString()));
    static_cast<ElidedLine *>(m_name)->setText(group.nickname);
    m_timeLabel->setText(ChatContentFactory::formatTime(group.createTime));
    if (m_first && !group.messages.isEmpty()) {
        // Another first message too when the row is reused for another run.
        static_cast<MessageView *>(m_first)->setMessage(group.messages.first());
    } else {
        delete m_first;
        m_first = nullptr;
        if (!group.messages.isEmpty()) {
            m_first = new MessageView(group.messages.first(), true, m_context, this);
            m_firstSlot->addWidget(m_first);
        }
    }
    syncFollowUps();
}

void ChatMessageGroupWidget::syncFollowUps() {
    // By id, and by occurrence for a message the list holds twice: every listed message has its row.
    QList<std::pair<QString, const ChatMessage *>> followUps;
    followUps.reserve(m_group.messages.size());
    QHash<QString, int> repeats;
    for (qsizetype i = m_continuation ? 0 : 1; i < m_group.messages.size(); ++i) {
        const ChatMessage &m = m_group.messages[i];
        QString key = m.id;
        if (const int seen = repeats[key]++; seen > 0)
            key += QLatin1Char('#') + QString::number(seen);
        followUps.append({key, &m});
    }
    // Rows of messages that leave take the messages that come (a row reused for another run): they keep
    // their widgets.
    QList<QWidget *> leaving;
    if (!m_followUpRows.rows().isEmpty()) {
        QSet<QString> staying;
        staying.reserve(followUps.size());
        for (const auto &f : std::as_const(followUps))
            staying.insert(f.first);
        for (qsizetype i = 0; i < m_followUpRows.size(); ++i)
            if (!staying.contains(m_followUpRows.keys()[i]))
                leaving.append(m_followUpRows.rows()[i]);
    }
    QSet<QWidget *> reused;
    using FollowUp = std::pair<QString, const ChatMessage *>;
    const auto changes = m_followUpRows.sync(
        followUps, [](const FollowUp &f) { return f.first; },
        [&](const FollowUp &f) -> QWidget * {
            if (leaving.isEmpty())
                return new MessageView(*f.second, false, m_context, m_followUps);
            QWidget *row = leaving.takeFirst();
            static_cast<MessageView *>(row)->setMessage(*f.second);
            reused.insert(row);
            return row;
        },
        [](QWidget *row, const FollowUp &f) { static_cast<MessageView *>(row)->setMessage(*f.second); });
    for (QWidget *row : changes.removed)
        if (!reused.contains(row))
            delete row;
    const bool appendedOnly =
        !changes.moved && reused.isEmpty() &&
        (changes.added.isEmpty() ||
         m_followUpRows.rows().mid(m_followUpRows.size() - changes.added.size()) == changes.added);
    if (appendedOnly) {
        for (QWidget *row : changes.added)
            m_followUpLayout->addWidget(row);
    } else {
        for (QWidget *row : m_followUpRows.rows())
            m_followUpLayout->removeWidget(row);
        for (QWidget *row : m_followUpRows.rows())
            m_followUpLayout->addWidget(row);
    }
    setPartVisible(m_followUps, !m_followUpRows.rows().isEmpty());
}

QWidget *ChatMessageGroupWidget::messageWidget(const QString &id) const {
    if (m_first && m_first->property(kMessageProperty).toString() == id)
        return m_first;
    const auto &keys = m_followUpRows.keys();
    const qsizetype at = keys.indexOf(id);
    return at < 0 ? nullptr : m_followUpRows.rows()[at];
}

bool ChatMessageGroupWidget::showsDayDivider() const { return m_divider && m_divider->isVisibleTo(this); }

} // namespace kivo
