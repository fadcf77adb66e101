#include "cloud_server/server_manage/console/command_shortcut_panel.h"

#include "api/cloud/cloud_server_command_group_api.h"
#include "controls/icon_button.h"
#include "controls/key_press.h"
#include "controls/tap_area.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/server_panel_colors.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "views/busy_spinner.h"
#include "views/icon_glyph.h"
#include "views/vertical_scroll_area.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>

namespace kivo {

namespace {

constexpr int kRowGap = 3;
constexpr int kSearchHeight = 28;

QColor markColor() { return ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 128 / 255.0); }

// The spans that fit on one line no wider than `width`: what does not fit is cut and ends in "…".
QList<MarkedSpan> elidedSpans(const QList<MarkedSpan> &spans, const QFont &font, int width) {
    QFont boldFont = font;
    boldFont.setBold(true);
    const QFontMetrics normal(font);
    const QFontMetrics bold(boldFont);
    const auto advance = [&](const MarkedSpan &span) {
        return (span.marked ? bold : normal).horizontalAdvance(span.text);
    };
    int whole = 0;
    for (const MarkedSpan &span : spans)
        whole += advance(span);
    if (whole <= width)
        return spans;
    const QString ellipsis(QChar(0x2026));
    QList<MarkedSpan> out;
    int room = width - normal.horizontalAdvance(ellipsis);
    for (const MarkedSpan &span : spans) {
        const int w = advance(span);
        if (w <= room) {
            out.append(span);
            room -= w;
            continue;
        }
        // The part of this span that fits before the ellipsis, cut where the font's own elision cuts.
        const QFontMetrics &metrics = span.marked ? bold : normal;
        QString part = metrics.elidedText(span.text, Qt::ElideRight, room + metrics.horizontalAdvance(ellipsis));
        if (part.endsWith(ellipsis))
            part.chop(ellipsis.size());
        if (!part.isEmpty())
            out.append({part, span.marked});
        break;
    }
    out.append({ellipsis, false});
    return out;
}

// One half of a command row: the text exactly as the server gave it, every blank and markup character as
// written, with its search marks, cut with an ellipsis when the row is too narrow. The label holds the shown text
// as plain text; the marks are painted over it.
class MarkedLine : public QLabel {
public:
    MarkedLine(const QString &text, const QString &query, QWidget *parent)
        : QLabel(parent), m_spans(CommandShortcutPanel::markMatches(text, query)) {
        setObjectName(QStringLiteral("commandShortcutText"));
        setTextFormat(Qt::PlainText);
        setWordWrap(false);
        setMinimumWidth(0);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setLineFont(const QFont &font) {
        setFont(font);
        relayout();
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QLabel::resizeEvent(event);
        relayout();
    }
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        const QRect area = contentsRect();
        QFont boldFont = font();
        boldFont.setBold(true);
        const QFontMetrics normal(font());
        const QFontMetrics bold(boldFont);
        const int baseline = area.top() + (area.height() - normal.height()) / 2 + normal.ascent();
        painter.setPen(palette().color(foregroundRole()));
        int x = area.left();
        for (const MarkedSpan &span : std::as_const(m_shown)) {
            const QFontMetrics &metrics = span.marked ? bold : normal;
            const int w = metrics.horizontalAdvance(span.text);
            if (span.marked)
                painter.fillRect(QRect(x, area.top(), w, area.height()), markColor());
            painter.setFont(span.marked ? boldFont : font());
            painter.drawText(QPoint(x, baseline), span.text);
            x += w;
        }
    }

private:
    void relayout() {
        m_shown = elidedSpans(m_spans, font(), contentsRect().width());
        QFont boldFont = font();
        boldFont.setBold(true);
        QString shown;
        int drawn = 0;
        for (const MarkedSpan &span : std::as_const(m_shown)) {
            shown += span.text;
            drawn += QFontMetrics(span.marked ? boldFont : font()).horizontalAdvance(span.text);
        }
        // For tests: how wide the painted text is.
        setProperty("drawnWidth", drawn);
        if (shown != text())
            setText(shown);
        update();
    }
    QList<MarkedSpan> m_spans;
    QList<MarkedSpan> m_shown;
};

// A command row: the hover colour under the pointer; a click, or Enter or Space, reports the command.
class CommandRow : public TapArea {
public:
    CommandRow(QString command, std::function<void(const QString &)> onTap, QWidget *parent)
        : TapArea([this] { m_onTap(m_command); }, parent), m_command(std::move(command)), m_onTap(std::move(onTap)) {
        setAttribute(Qt::WA_StyledBackground);
        setObjectName(QStringLiteral("commandShortcutRow"));
        applyLook(false);
        connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, [this] { applyLook(isHovered()); });
    }
    const QString &command() const { return m_command; }
    void choose() { tap(); }

protected:
    void enterEvent(QEnterEvent *event) override {
        TapArea::enterEvent(event);
        applyLook(true);
    }
    void leaveEvent(QEvent *event) override {
        TapArea::leaveEvent(event);
        applyLook(false);
    }

private:
    void applyLook(bool hovered) {
        const QColor fill =
            hovered ? ThemeHelper::hoverColor() : ThemeHelper::withOpacity(ThemeHelper::cardColor(), 0.3);
        setStyleSheet(QStringLiteral("QWidget#commandShortcutRow { background-color: %1; border-radius: %2px; }")
                          .arg(cssColor(fill))
                          .arg(tokens::radius().small));
    }
    QString m_command;
    std::function<void(const QString &)> m_onTap;
};

} // namespace

QList<cloud::CloudServerCommandGroup>
CommandShortcutPanel::filtered(const QList<cloud::CloudServerCommandGroup> &groups, const QString &query) {
    if (query.isEmpty())
        return groups;
    QList<cloud::CloudServerCommandGroup> out;
    for (const auto &group : groups) {
        cloud::CloudServerCommandGroup kept{group.name, {}};
        for (const auto &command : group.cloudServerCommands)
            if (command.command.contains(query, Qt::CaseInsensitive) ||
                command.introduce.contains(query, Qt::CaseInsensitive))
                kept.cloudServerCommands.append(command);
        if (!kept.cloudServerCommands.isEmpty())
            out.append(kept);
    }
    return out;
}

QList<MarkedSpan> CommandShortcutPanel::markMatches(const QString &text, const QString &query) {
    if (query.isEmpty())
        return {{text, false}};
    QList<MarkedSpan> spans;
    qsizetype from = 0;
    // Searched in the original text, case-insensitively, so a case mapping that changes a text's length
    // cannot shift the marks.
    while (from <= text.size()) {
        const qsizetype at = text.indexOf(query, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        if (at > from)
            spans.append({text.mid(from, at - from), false});
        spans.append({text.mid(at, query.size()), true});
        from = at + query.size();
    }
    if (from < text.size())
        spans.append({text.mid(from), false});
    return spans;
}

CommandShortcutPanel::CommandShortcutPanel(ApiService &api, const QString &serverId,
                                           std::function<void(const QString &)> onSelected, QWidget *parent)
    : QWidget(parent), m_api(api), m_serverId(serverId), m_onSelected(std::move(onSelected)) {
    const auto &space = tokens::spacing();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(space.m, space.m, space.m, space.m);
    column->setSpacing(space.s);

    auto *header = new QHBoxLayout;
    header->setSpacing(space.s);
    header->addWidget(
        new IconGlyph(QStringLiteral("terminal"), tokens::type().title, &ThemeHelper::primaryColor, this));
    auto *title = new QLabel(QStringLiteral("快捷指令"), this);
    title->setFont(pixelFont(title->font(), tokens::type().label, true));
    header->addWidget(title);
    header->addStretch();
    column->addLayout(header);
    auto *divider = new QWidget(this);
    divider->setObjectName(QStringLiteral("commandShortcutDivider"));
    divider->setFixedHeight(1);
    const auto styleDivider = [divider] {
        divider->setStyleSheet(QStringLiteral("background-color: %1;").arg(cssColor(ThemeHelper::dividerColor())));
    };
    styleDivider();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, divider, styleDivider);
    column->addWidget(divider);

    auto *searchBox = new QWidget(this);
    searchBox->setObjectName(QStringLiteral("commandShortcutSearch"));
    searchBox->setAttribute(Qt::WA_StyledBackground);
    searchBox->setFixedHeight(kSearchHeight);
    const auto styleSearchBox = [searchBox] {
        searchBox->setStyleSheet(
            QStringLiteral(
                "QWidget#commandShortcutSearch { background-color: %1; border: 1px solid %2; border-radius: %3px; }")
                .arg(cssColor(ThemeHelper::cardColor()), cssColor(ThemeHelper::dividerColor()))
                .arg(tokens::radius().small));
    };
    styleSearchBox();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, searchBox, styleSearchBox);
    auto *searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(space.s, 0, space.xs, 0);
    searchRow->setSpacing(space.xs);
    searchRow->addWidget(new IconGlyph(
        QStringLiteral("search"), tokens::sizes().iconSmall, [] { return ThemeHelper::secondaryTextColor(); },
        searchBox));
    m_search = new QLineEdit(searchBox);
    m_search->setPlaceholderText(QStringLiteral("搜索指令..."));
    m_search->setFrame(false);
    m_search->setFont(pixelFont(m_search->font(), tokens::type().caption, false));
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    searchRow->addWidget(m_search, 1);
    m_clear = new IconButton(
        QStringLiteral("close"),
        IconButton::bare(tokens::sizes().iconSmall, [] { return ThemeHelper::secondaryTextColor(); }),
        [this] {
            m_search->clear();
            m_search->setFocus();
        },
        searchBox);
    m_clear->setObjectName(QStringLiteral("commandShortcutClear"));
    m_clear->hide();
    searchRow->addWidget(m_clear);
    column->addWidget(searchBox);

    auto *body = new QWidget(this);
    m_body = new QStackedLayout(body);
    auto *spinnerHolder = new QWidget(body);
    auto *spinnerLayout = new QVBoxLayout(spinnerHolder);
    spinnerLayout->addWidget(
        new BusySpinner(tokens::sizes().spinnerLarge, tokens::sizes().spinnerStroke, std::nullopt, spinnerHolder), 0,
        Qt::AlignCenter);
    m_body->addWidget(spinnerHolder);
    m_message = new QLabel(body);
    m_message->setAlignment(Qt::AlignCenter);
    AppStyle::setTextRole(m_message, AppStyle::TextRole::secondary);
    m_message->setWordWrap(true);
    m_body->addWidget(m_message);
    m_scroll = verticalScrollArea(body);
    m_body->addWidget(m_scroll);
    column->addWidget(body, 1);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_query = text.toLower();
        m_clear->setVisible(!text.isEmpty());
        render();
    });
    render();
    load();
}

bool CommandShortcutPanel::event(QEvent *event) {
    // Escape closes the panel from the search field or anywhere in it, before any shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && m_onClose) {
            event->accept();
            // A copy: closing the popup may take the panel with it.
            if (event->type() == QEvent::KeyPress) {
                const std::function<void()> close = m_onClose;
                close();
            }
            return true;
        }
    }
    return QWidget::event(event);
}

void CommandShortcutPanel::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (m_focused)
        return;
    m_focused = true;
    QTimer::singleShot(0, m_search, [search = QPointer<QLineEdit>(m_search)] {
        if (search)
            search->setFocus(Qt::PopupFocusReason);
    });
}

void CommandShortcutPanel::load() {
    m_loading = true;
    m_error.reset();
    render();
    m_tasks.start(fetch(this, &m_api, m_serverId));
}

QCoro::Task<> CommandShortcutPanel::fetch(CommandShortcutPanel *self, ApiService *api, QString serverId) {
    QList<cloud::CloudServerCommandGroup> groups;
    bool failed = false;
    cloud::CloudServerCommandGroupApi client(*api);
    try {
        groups = co_await self->m_tasks.guard(client.getCommandTree(serverId));
    } catch (const std::exception &) {
        failed = true;
    }
    // The popup may have closed meanwhile: then the panel is gone and the reply changes nothing.
    self->m_loading = false;
    if (failed)
        self->m_error = QStringLiteral("加载快捷指令失败");
    else
        self->m_groups = groups;
    self->render();
}

QString CommandShortcutPanel::bodyText() const {
    return m_body->currentWidget() == m_message ? m_message->text() : QString();
}

void CommandShortcutPanel::render() {
    if (m_loading) {
        m_body->setCurrentIndex(0);
        return;
    }
    if (m_error) {
        m_message->setText(*m_error);
        m_body->setCurrentWidget(m_message);
        return;
    }
    const auto groups = filtered(m_groups, m_query);
    const bool any =
        std::any_of(groups.begin(), groups.end(), [](const auto &g) { return !g.cloudServerCommands.isEmpty(); });
    if (!any) {
        m_message->setText(m_query.isEmpty() ? QStringLiteral("没有可用的指令") : QStringLiteral("没有找到匹配的指令"));
        m_body->setCurrentWidget(m_message);
        return;
    }
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(kRowGap);
    const bool searching = !m_query.isEmpty();
    for (const auto &group : groups) {
        if (!searching) {
            auto *header = new QLabel(group.name, list);
            header->setTextFormat(Qt::PlainText);
            header->setObjectName(QStringLiteral("commandShortcutGroup"));
            header->setFont(pixelFont(header->font(), tokens::serverPanel().chartLabelSize, true));
            AppStyle::setTextRole(header, AppStyle::TextRole::secondary);
            rows->addWidget(header);
        }
        for (const auto &command : group.cloudServerCommands)
            rows->addWidget(commandRow(command, !searching));
    }
    rows->addStretch();
    // The rows of a group sit in holders that indent them: the group looks into them, in the list's order.
    new ArrowKeyGroup(list, Qt::Vertical, [list] {
        const auto found = list->findChildren<CommandRow *>();
        return QList<QWidget *>(found.begin(), found.end());
    });
    m_scroll->setWidget(list); // deletes the previous list
    m_list = list;
    m_body->setCurrentWidget(m_scroll);
}

QWidget *CommandShortcutPanel::commandRow(const cloud::CloudServerCommand &command, bool indent) {
    auto *row = new CommandRow(
        command.command,
        [this](const QString &text) {
            if (m_onSelected)
                m_onSelected(text);
        },
        nullptr);
    row->setProperty("rowText", command.command + QLatin1Char('\t') + command.introduce);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(tokens::spacing().s, tokens::spacing().xs, tokens::spacing().s, tokens::spacing().xs);
    const auto label = [&](const QString &text, bool code) {
        auto *l = new MarkedLine(text, m_query, row);
        QFont font = pixelFont(l->font(), tokens::type().caption, false);
        if (code) {
            font.setFamilies({QStringLiteral("monospace")});
            font.setStyleHint(QFont::Monospace);
            font.setWeight(QFont::Medium);
            AppStyle::setTextRole(l, AppStyle::TextRole::primary);
        }
        l->setLineFont(font);
        return l;
    };
    layout->addWidget(label(command.command, true), 1);
    layout->addWidget(label(command.introduce, false), 1);
    if (!indent)
        return row;
    auto *holder = new QWidget;
    auto *h = new QHBoxLayout(holder);
    h->setContentsMargins(tokens::spacing().l, 0, 0, 0);
    h->addWidget(row);
    return holder;
}

QStringList CommandShortcutPanel::rowTexts() const {
    QStringList out;
    if (!m_list || m_body->currentWidget() != m_scroll)
        return out;
    for (QObject *child : m_list->findChildren<QWidget *>()) {
        auto *w = static_cast<QWidget *>(child);
        if (w->objectName() == QLatin1String("commandShortcutGroup"))
            out.append(QStringLiteral("# ") + static_cast<QLabel *>(w)->text());
        else if (w->objectName() == QLatin1String("commandShortcutRow"))
            out.append((w->mapTo(m_list, QPoint()).x() > 0 ? QStringLiteral("  ") : QString()) +
                       w->property("rowText").toString());
    }
    return out;
}

bool CommandShortcutPanel::choose(const QString &command) {
    if (!m_list)
        return false;
    for (auto *w : m_list->findChildren<QWidget *>(QStringLiteral("commandShortcutRow")))
        if (static_cast<CommandRow *>(w)->command() == command) {
            static_cast<CommandRow *>(w)->choose();
            return true;
        }
    return false;
}

} // namespace kivo
