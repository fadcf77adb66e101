#include "pages/friend/friend_request/friend_request_page.h"

#include "controls/app_button.h"
#include "controls/icon_button.h"
#include "controls/key_press.h"
#include "controls/tap_area.h"
#include "controls/text_button.h"
#include "dialogs/dialog_actions.h"
#include "dialogs/overlay_dialog.h"
#include "pages/friend/widgets/loading/friend_list_skeleton.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "toasts/toaster.h"
#include "tooltips/custom_tooltip.h"
#include "views/line_clamp_label.h"
#include "views/pull_to_refresh.h"
#include "views/slide_transition.h"
#include "views/themed_icon.h"
#include "views/user_avatar.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

namespace kivo {

namespace {

const QString kLoadFailed = QStringLiteral("加载失败，请稍后重试");

// A label of the tab header: bold and underlined in the primary colour when selected.
class HeaderLabel : public QWidget {
public:
    HeaderLabel(QString text, std::function<bool()> selected, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_text(std::move(text)), m_selected(std::move(selected)), m_onTap(std::move(onTap)) {
        setObjectName(m_text);
        setAccessibleName(m_text);
        tapOn(this, [this] { m_onTap(); });
        setFixedHeight(40);
    }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(m_text) + 32, 40}; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        const bool on = m_selected();
        QFont f = font();
        f.setBold(on);
        painter.setFont(f);
        painter.setPen(on ? ThemeHelper::primaryColor() : ThemeHelper::secondaryTextColor());
        painter.drawText(rect(), Qt::AlignCenter, m_text);
        if (on)
            painter.fillRect(QRectF(8, height() - 2, width() - 16, 2), ThemeHelper::primaryColor());
    }

private:
    QString m_text;
    std::function<bool()> m_selected;
    std::function<void()> m_onTap;
};

// The colour of a badge's role, for its tint.
QColor friendRequestBadgeColour(AppStyle::TextRole role) {
    switch (role) {
    case AppStyle::TextRole::primary:
        return ThemeHelper::primaryColor();
    case AppStyle::TextRole::error:
        return ThemeHelper::errorColor();
    default:
        return ThemeHelper::secondaryTextColor();
    }
}

// Text on a rounded light tint of its colour. The text takes its colour from the sheet's role: the app
// sheet's colour would override one set through the palette.
class FriendRequestPageBadge : public QLabel {
public:
    FriendRequestPageBadge(const QString &text, AppStyle::TextRole role, QWidget *parent)
        : QLabel(text, parent), m_role(role) {
        setObjectName(QStringLiteral("requestBadge"));
        setContentsMargins(8, 2, 8, 2);
        // Its own size whatever the row's: a tall row (a long name) must not stretch it into a block.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        AppStyle::setTextRole(this, role);
    }

protected:
    void paintEvent(QPaintEvent *event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        StylePainter::fillRoundedRect(painter, rect(), 10,
                                      ThemeHelper::withOpacity(friendRequestBadgeColour(m_role), 0.12));
        painter.end();
        QLabel::paintEvent(event);
    }

private:
    AppStyle::TextRole m_role;
};

// The words sent with a request, in a rounded box of their own below the row.
class FriendRequestQuoteBox : public QWidget {
public:
    FriendRequestQuoteBox(const QString &content, QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("requestContentBox"));
        auto *inside = new QVBoxLayout(this);
        inside->setContentsMargins(10, 6, 10, 6);
        auto *quote = new QLabel(QLatin1Char('"') + content + QLatin1Char('"'), this);
        quote->setTextFormat(Qt::PlainText);
        quote->setObjectName(QStringLiteral("requestContent"));
        quote->setWordWrap(true);
        QFont italic = quote->font();
        italic.setItalic(true);
        quote->setFont(italic);
        AppStyle::setTextRole(quote, AppStyle::TextRole::secondary);
        inside->addWidget(quote);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        StylePainter::fillRoundedRect(painter, rect(), 8, ThemeHelper::hoverColor());
    }
};

// A circle with an icon: "拒绝" light, "接受" a check on the primary colour.
IconButton *requestAnswerButton(const QString &name, bool accept, std::function<void()> onTap, QWidget *parent) {
    IconButton::Style style;
    style.look = IconButton::Look::round;
    style.box = 32;
    style.glyph = 18;
    if (accept) {
        style.fill = [] { return ThemeHelper::primaryColor(); };
        style.color = [] { return ThemeHelper::onAccentColor(); };
    } else {
        style.fill = [] { return ThemeHelper::hoverColor(); };
        style.color = [] { return ThemeHelper::iconColor(); };
    }
    style.hoverFill = style.fill; // no hover change
    auto *button = new IconButton(accept ? QStringLiteral("check") : QStringLiteral("close"), std::move(style),
                                  std::move(onTap), parent);
    button->setObjectName(name);
    new CustomTooltip(name, button, false, {});
    return button;
}

class RequestCard : public QWidget {
public:
    RequestCard(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("requestCard")); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        StylePainter::fillRoundedRect(painter, rect(), 8, ThemeHelper::cardColor());
    }
};

// The page's two-button question; closes with true only from its confirm button.
class AnswerDialog : public OverlayDialog {
public:
    AnswerDialog(QWidget *context, const QString &title, const QString &content, const QString &button, bool accepting)
        : OverlayDialog(context) {
        setObjectName(QStringLiteral("friendRequestAnswerDialog"));
        auto *column = new QVBoxLayout(panel());
        column->setContentsMargins(24, 24, 24, 16);
        column->setSpacing(16);
        auto *heading = new QLabel(title, panel());
        heading->setTextFormat(Qt::PlainText);
        QFont bold = heading->font();
        bold.setBold(true);
        bold.setPixelSize(16);
        heading->setFont(bold);
        column->addWidget(heading);
        auto *text = new QLabel(content, panel());
        text->setTextFormat(Qt::PlainText);
        text->setObjectName(QStringLiteral("answerContent"));
        text->setWordWrap(true);
        text->setFixedWidth(DialogActions::bodyWidth());
        column->addWidget(text);
        auto *cancel = new TextButton(QStringLiteral("取消"), TextButton::Tone::secondary, panel());
        connect(cancel, &TextButton::clicked, this, [this] { close(false); });
        AppButtonOptions options;
        options.text = button;
        options.backgroundColor = accepting ? ThemeHelper::primaryColor() : ThemeHelper::errorColor();
        options.textColor = ThemeHelper::onAccentColor();
        options.onPressed = [this] { close(true); };
        m_confirm = new AppButton(options, panel());
        m_confirm->setObjectName(QStringLiteral("answerConfirm"));
        column->addLayout(DialogActions::row(cancel, m_confirm));
        // Refusing deletes the request: that question opens on "取消", so a stray Enter refuses nobody.
        if (accepting)
            setDefaultButton(m_confirm);
    }
    AppButton *m_confirm;
};

} // namespace

const QStringList &FriendRequestPage::tabLabels() {
    static const QStringList labels{QStringLiteral("他人邀请我"), QStringLiteral("我发起的邀请")};
    return labels;
}

int FriendRequestPage::columnsFor(int width) { return qBound(1, width / kCellWidth, 4); }

FriendRequestPage::FriendRequestPage(FriendAskApi api, Toaster &toasts, ImageLoader *images, QWidget *parent)
    : QWidget(parent), m_api(api), m_toasts(toasts), m_images(images), m_body(new QStackedWidget(this)),
      m_skeleton(new FriendListSkeleton(1, 3, m_body)), m_error(new QWidget(m_body)), m_empty(new QWidget(m_body)),
      m_gridHost(new QWidget), m_grid(new QGridLayout(m_gridHost)) {
    setObjectName(QStringLiteral("FriendRequestPage"));
    auto *headerRow = new QHBoxLayout;
    headerRow->setSpacing(8);
    for (Tab tab : {received, sent}) {
        auto *label = new HeaderLabel(
            tabLabels().at(tab), [this, tab] { return m_tab == tab; },
            [this, tab] {
                if (m_tab != tab)
                    setCurrentTab(tab);
            },
            this);
        m_headers[tab] = label;
        headerRow->addWidget(label);
    }
    headerRow->addStretch();
    new ArrowKeyGroup(this, Qt::Horizontal, [this] { return QList<QWidget *>{m_headers[received], m_headers[sent]}; });

    auto *errorColumn = new QVBoxLayout(m_error);
    errorColumn->addStretch();
    auto *errorIcon = new ThemedIcon(QStringLiteral("error_outline"), 48, &ThemeHelper::errorColor, m_error);
    auto *errorText = new QLabel(kLoadFailed, m_error);
    errorText->setAlignment(Qt::AlignCenter);
    AppButtonOptions retry;
    retry.text = QStringLiteral("重试");
    retry.icon = QStringLiteral("refresh");
    retry.onPressed = [this] { refreshCurrentTab(); };
    m_retry = new AppButton(retry, m_error);
    errorColumn->addWidget(errorIcon, 0, Qt::AlignHCenter);
    errorColumn->addWidget(errorText);
    errorColumn->addWidget(m_retry, 0, Qt::AlignCenter);
    errorColumn->addStretch();

    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->addStretch();
    auto *emptyIcon = new ThemedIcon(QStringLiteral("mail_outline"), 48, &ThemeHelper::secondaryTextColor, m_empty);
    auto *emptyText = new QLabel(QStringLiteral("暂无好友请求"), m_empty);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(emptyText);
    emptyColumn->addStretch();

    m_grid->setContentsMargins(16, 16, 16, 16);
    m_grid->setSpacing(12);
    auto *scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("requestGrid"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_gridHost);
    new PullToRefresh(scroll, [this] { refreshCurrentTab(); });

    m_body->addWidget(m_skeleton);
    m_body->addWidget(m_error);
    m_body->addWidget(m_empty);
    m_body->addWidget(scroll);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(0);
    column->addLayout(headerRow);
    column->addWidget(m_body, 1);

    m_loading = {true, true};
    render();
    m_tasks.start(loadAll(this, m_api));
}

void FriendRequestPage::setCurrentTab(Tab tab) {
    const QPixmap before = tab != m_tab && m_body->isVisible() ? m_body->grab() : QPixmap();
    const int direction = tab > m_tab ? 1 : -1;
    m_tab = tab;
    for (QWidget *h : m_headers)
        h->update();
    render();
    slideTransition(m_body, before, direction);
}

QString FriendRequestPage::bodyKind() const {
    static const QStringList kinds{QStringLiteral("skeleton"), QStringLiteral("error"), QStringLiteral("empty"),
                                   QStringLiteral("grid")};
    return kinds.value(m_body->currentIndex());
}

QCoro::Task<void> FriendRequestPage::loadAll(FriendRequestPage *self, FriendAskApi api) {
    self->m_errors = {QString(), QString()};
    std::optional<QList<FriendAsk>> be;
    std::optional<QList<FriendAsk>> mine;
    // Both at the same time; both must arrive. Each is awaited to its end, so neither is left running.
    auto beCall = api.getBeAskList();
    auto myCall = api.getMyAskList();
    try {
        be = co_await self->m_tasks.guard(std::move(beCall));
    } catch (const std::exception &) {
    }
    try {
        mine = co_await self->m_tasks.guard(std::move(myCall));
    } catch (const std::exception &) {
    }
    if (be && mine) {
        self->m_lists[received] = *be;
        self->m_lists[sent] = *mine;
    } else {
        self->m_errors = {kLoadFailed, kLoadFailed};
    }
    self->m_loading = {false, false};
    self->render();
}

void FriendRequestPage::refreshCurrentTab() {
    m_loading[m_tab] = true;
    m_errors[m_tab].clear();
    render();
    m_tasks.start(loadTab(this, m_api, m_tab));
}

QCoro::Task<void> FriendRequestPage::loadTab(FriendRequestPage *self, FriendAskApi api, Tab tab) {
    std::optional<QList<FriendAsk>> list;
    try {
        auto call = tab == received ? api.getBeAskList() : api.getMyAskList();
        list = co_await self->m_tasks.guard(std::move(call));
    } catch (const std::exception &) {
    }
    if (list)
        self->m_lists[tab] = *list;
    else
        self->m_errors[tab] = kLoadFailed;
    self->m_loading[tab] = false;
    self->render();
}

void FriendRequestPage::acceptRequest(const FriendAsk &ask) {
    m_tasks.start(answer(QPointer<FriendRequestPage>(this), m_api, ask, true));
}

void FriendRequestPage::rejectRequest(const FriendAsk &ask) {
    m_tasks.start(answer(QPointer<FriendRequestPage>(this), m_api, ask, false));
}

QCoro::Task<bool> FriendRequestPage::showConfirm(QPointer<FriendRequestPage> self, QString button, QString content,
                                                 bool accepting, QString title) {
    auto *dialog = new AnswerDialog(self, title, content, button, accepting);
    auto finished = qCoro(dialog, &OverlayDialog::finished);
    dialog->open();
    const QVariant result = co_await finished;
    co_return result.toBool();
}

QCoro::Task<void> FriendRequestPage::answer(QPointer<FriendRequestPage> self, FriendAskApi api, FriendAsk ask,
                                            bool accept) {
    const QString verb = accept ? QStringLiteral("接受") : QStringLiteral("拒绝");
    const QString content =
        QStringLiteral("确定要") + verb + QStringLiteral("来自 ") + ask.nickname + QStringLiteral(" 的好友请求吗？");
    auto question = showConfirm(self, verb, content, accept, verb + QStringLiteral("好友请求"));
    const bool confirmed = co_await question;
    if (!self || !confirmed)
        co_return;
    bool done = false;
    try {
        auto call = api.acceptOrRefuse(ask.id, accept ? QStringLiteral("ok") : QStringLiteral("refuse"));
        done = co_await call;
    } catch (const std::exception &) {
        // ApiService has shown the error; the request stays with its buttons.
    }
    if (!self || !done)
        co_return;
    self->m_lists[received].removeIf([&ask](const FriendAsk &a) { return a.id == ask.id; });
    self->render();
    self->m_toasts.showSuccess((accept ? QStringLiteral("已接受 ") : QStringLiteral("已拒绝 ")) + ask.nickname +
                               QStringLiteral(" 的好友请求"));
}

void FriendRequestPage::render() {
    m_columns = columnsFor(width());
    m_skeleton->setColumns(m_columns);
    const QList<FriendAsk> &list = m_lists[m_tab];
    if (m_loading[m_tab])
        m_body->setCurrentIndex(0);
    else if (!m_errors[m_tab].isEmpty() && list.isEmpty())
        m_body->setCurrentIndex(1);
    else if (list.isEmpty())
        m_body->setCurrentIndex(2);
    else
        m_body->setCurrentIndex(3);
    buildGrid();
}

void FriendRequestPage::buildGrid() {
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_cards.clear();
    for (int c = 0; c < 4; ++c)
        m_grid->setColumnStretch(c, c < m_columns ? 1 : 0);
    const QList<FriendAsk> &list = m_lists[m_tab];
    const Tab tab = m_tab;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const FriendAsk ask = list.at(i);
        auto *card = new RequestCard(m_gridHost);
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(12, 12, 12, 12);
        auto *row = new QHBoxLayout;
        row->addWidget(new UserAvatar(ask.headPortrait.value_or(QString()), 40, m_images, card));
        auto *texts = new QVBoxLayout;
        // One line, cut with an ellipsis where the card is narrower than the name.
        auto *name = new LineClampLabel(ask.nickname, 1, card);
        name->setObjectName(QStringLiteral("requestNickname"));
        name->setMinimumWidth(10);
        auto *time = new QLabel(ask.friendlyTime(), card);
        time->setProperty("textRole", "secondary");
        texts->addWidget(name);
        texts->addWidget(time);
        row->addLayout(texts, 1);
        if (ask.state == QLatin1String("wait") && tab == received) {
            row->addWidget(requestAnswerButton(
                QStringLiteral("拒绝"), false, [this, ask] { rejectRequest(ask); }, card));
            row->addWidget(requestAnswerButton(
                QStringLiteral("接受"), true, [this, ask] { acceptRequest(ask); }, card));
        } else if (ask.state == QLatin1String("wait")) {
            row->addWidget(new FriendRequestPageBadge(QStringLiteral("等待回应"), AppStyle::TextRole::secondary, card),
                           0, Qt::AlignVCenter);
        } else if (ask.state == QLatin1String("ok")) {
            row->addWidget(new FriendRequestPageBadge(QStringLiteral("已添加"), AppStyle::TextRole::primary, card), 0,
                           Qt::AlignVCenter);
        } else if (ask.state == QLatin1String("refuse")) {
            row->addWidget(new FriendRequestPageBadge(QStringLiteral("已拒绝"), AppStyle::TextRole::error, card), 0,
                           Qt::AlignVCenter);
        }
        column->addLayout(row);
        if (!ask.content.isEmpty())
            column->addWidget(new FriendRequestQuoteBox(ask.content, card));
        m_grid->addWidget(card, int(i / m_columns), int(i % m_columns));
        m_cards.insert(ask.id, card);
    }
    // Only the row after the last card takes the spare height; earlier renders may have marked another.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        m_grid->setRowStretch(r, 0);
    m_grid->setRowStretch(int((list.size() + m_columns - 1) / m_columns), 1);
}

void FriendRequestPage::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (columnsFor(width()) != m_columns)
        render();
}

} // namespace kivo
