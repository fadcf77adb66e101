#include "pages/friend/black_list/black_list_page.h"

#include "controls/app_button.h"
#include "dialogs/confirm_dialog.h"
#include "images/game_picture.h"
#include "pages/friend/friend_grid_page.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "toasts/toaster.h"
#include "utils/date_formatter.h"
#include "views/busy_spinner.h"
#include "views/elided_label.h"
#include "views/themed_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kivo {

namespace {

const QString kTitle = QStringLiteral("移出黑名单");

constexpr int kPictureSide = 40;

// A time that does not read shows as "--": one odd entry does not stop the list.
QString blockedAt(const QString &time) {
    try {
        return DateFormatter::formatYMD_HMS(time);
    } catch (const DateFormatError &) {
        return QStringLiteral("--");
    }
}

// The blocked user's picture in a small rounded square, cropped to cover it.
class EntryPicture : public QWidget {
public:
    EntryPicture(const QString &url, ImageLoader *images, QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("picture"));
        setFixedSize(kPictureSide, kPictureSide);
        if (images)
            m_picture.load(*images, url, size(), this);
    }
    GamePicture::State state() const { return m_picture.state(); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        m_picture.paint(painter, rect(), 8, ThemeHelper::hoverColor(), ThemeHelper::secondaryTextColor());
    }

private:
    GamePicture m_picture;
};

// One blocked user: picture, name, code and time, and the removal button across the card.
class EntryCard : public QWidget {
public:
    EntryCard(const UserBlacklist &entry, ImageLoader *images, std::function<void()> onRemove, QWidget *parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("blackListCard"));
        setAttribute(Qt::WA_Hover);
        auto *column = new QVBoxLayout(this);
        // A tile is only width / 2.6 high: at the smallest window about 100 pixels hold three lines and the button.
        column->setContentsMargins(12, 8, 12, 8);
        column->setSpacing(2);
        auto *row = new QHBoxLayout;
        if (entry.headPortrait.isEmpty()) {
            auto *icon = new QLabel(this);
            icon->setObjectName(QStringLiteral("personIcon"));
            icon->setFixedSize(kPictureSide, kPictureSide);
            (new ThemedIcon(QStringLiteral("person"), 32, &ThemeHelper::iconColor, icon))->move(4, 4);
            row->addWidget(icon, 0, Qt::AlignTop);
        } else {
            row->addWidget(new EntryPicture(entry.headPortrait, images, this), 0, Qt::AlignTop);
        }
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        m_lines.append(new ElidedLabel(entry.nickname, this));
        if (!entry.nicknameCode.isEmpty())
            m_lines.append(new ElidedLabel(entry.nicknameCode, this));
        m_lines.append(new ElidedLabel(QStringLiteral("拉黑于 ") + blockedAt(entry.createTime), this));
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            m_lines[i]->setObjectName(QStringLiteral("blackListLine"));
            QFont font = m_lines[i]->font();
            font.setPixelSize(i == 0 ? 14 : 12);
            m_lines[i]->setFont(font);
            if (i > 0)
                m_lines[i]->setProperty("textRole", "secondary");
            texts->addWidget(m_lines[i]);
        }
        texts->addStretch(1);
        row->addLayout(texts, 1);
        column->addLayout(row, 1);
        AppButtonOptions options;
        options.text = kTitle;
        options.backgroundColor = QColor(Qt::transparent);
        options.textColor = ThemeHelper::errorColor();
        options.borderColor = ThemeHelper::errorColor();
        options.padding = QMargins(12, 2, 12, 2);
        options.fontSize = 13;
        options.onPressed = std::move(onRemove);
        m_button = new AppButton(options, this);
        m_button->setObjectName(QStringLiteral("blackListRemove"));
        column->addWidget(m_button);
    }
    QStringList lines() const {
        QStringList out;
        for (ElidedLabel *l : m_lines)
            out.append(l->fullText());
        return out;
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        StylePainter::fillRoundedRect(painter, rect(), 8,
                                      underMouse() ? ThemeHelper::hoverColor() : ThemeHelper::cardColor());
    }

private:
    QList<ElidedLabel *> m_lines;
    AppButton *m_button;
};

QWidget *iconAbove(QWidget *parent, const QString &icon, ThemedIcon::Colour colour, const QList<QWidget *> &below) {
    auto *view = new QWidget(parent);
    auto *column = new QVBoxLayout(view);
    column->addStretch();
    column->addWidget(new ThemedIcon(icon, 48, colour, view), 0, Qt::AlignHCenter);
    for (QWidget *w : below) {
        w->setParent(view);
        column->addWidget(w, 0, Qt::AlignHCenter);
    }
    column->addStretch();
    return view;
}

} // namespace

BlackListPage::BlackListPage(UserBlacklistApi api, Toaster &toasts, ImageLoader *images, QWidget *parent)
    : QWidget(parent), m_api(api), m_toasts(toasts), m_images(images), m_body(new QStackedWidget(this)),
      m_errorText(new QLabel), m_scroll(new QScrollArea(m_body)), m_grid(new QWidget),
      m_spinnerCell(new QWidget(m_grid)) {
    setObjectName(QStringLiteral("BlackListPage"));
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("黑名单"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *hint = new QLabel(QStringLiteral("(拉黑后对方将无法与您联系，也无法加入您的联机房间)"), this);
    hint->setProperty("textRole", "secondary");
    header->addWidget(title);
    header->addWidget(hint);
    header->addStretch();

    auto *spinner = new QWidget(m_body);
    (new QVBoxLayout(spinner))->addWidget(new BusySpinner(32, 3, std::nullopt, spinner), 0, Qt::AlignCenter);
    AppButtonOptions retry;
    retry.text = QStringLiteral("重试");
    retry.icon = QStringLiteral("refresh");
    retry.onPressed = [this] { reload(); };
    m_retry = new AppButton(retry);
    m_errorText->setObjectName(QStringLiteral("blackListError"));
    auto *emptyHint = new QLabel(QStringLiteral("您可以通过好友设置将用户加入黑名单"));
    emptyHint->setProperty("textRole", "secondary");
    m_body->addWidget(spinner);
    m_body->addWidget(
        iconAbove(m_body, QStringLiteral("error_outline"), &ThemeHelper::errorColor, {m_errorText, m_retry}));
    m_body->addWidget(iconAbove(m_body, QStringLiteral("block"), &ThemeHelper::secondaryTextColor,
                                {new QLabel(QStringLiteral("黑名单为空")), emptyHint}));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_grid);
    m_body->addWidget(m_scroll);
    (new QHBoxLayout(m_spinnerCell))
        ->addWidget(new BusySpinner(24, 2.5, std::nullopt, m_spinnerCell), 0, Qt::AlignCenter);
    m_spinnerCell->hide();
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &BlackListPage::onScroll);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 0);
    column->addLayout(header);
    column->addWidget(m_body, 1);
    reload();
}

QString BlackListPage::bodyKind() const {
    static const QStringList kinds{QStringLiteral("spinner"), QStringLiteral("error"), QStringLiteral("empty"),
                                   QStringLiteral("grid")};
    return kinds.value(m_body->currentIndex());
}

void BlackListPage::reload() {
    if (m_loading)
        return;
    m_loading = true;
    m_error.clear();
    m_page = 1;
    m_hasMore = true;
    render();
    m_tasks.start(loadFirst(this, m_api));
}

void BlackListPage::loadMore() {
    if (m_loading || m_loadingMore || !m_hasMore)
        return;
    m_loadingMore = true;
    m_page += 1;
    layoutGrid();
    m_tasks.start(loadNext(this, m_api));
}

QCoro::Task<void> BlackListPage::loadFirst(BlackListPage *self, UserBlacklistApi api) {
    std::optional<PaginationResult<UserBlacklist>> result;
    QString error;
    try {
        const PaginationParams first{1, kPageSize};
        auto call = api.getBlacklist(first);
        result = co_await self->m_tasks.guard(std::move(call));
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (result) {
        self->m_entries = result->list;
        self->m_hasMore = result->isNested;
    } else {
        self->m_error = error;
    }
    self->m_loading = false;
    self->syncCards();
    self->render();
}

QCoro::Task<void> BlackListPage::loadNext(BlackListPage *self, UserBlacklistApi api) {
    std::optional<PaginationResult<UserBlacklist>> result;
    try {
        const PaginationParams next{self->m_page, kPageSize};
        auto call = api.getBlacklist(next);
        result = co_await self->m_tasks.guard(std::move(call));
    } catch (const std::exception &) {
    }
    if (result) {
        self->m_entries.append(result->list);
        self->m_hasMore = result->isNested;
    } else {
        self->m_page -= 1;
    }
    self->m_loadingMore = false;
    self->syncCards();
    self->render();
}

void BlackListPage::removeEntry(const QString &id) {
    const auto it =
        std::find_if(m_entries.cbegin(), m_entries.cend(), [&id](const UserBlacklist &e) { return e.id == id; });
    if (it == m_entries.cend())
        return;
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("help_outline");
    options.onConfirm = [self = QPointer<BlackListPage>(this), api = m_api, id] { return remove(self, api, id); };
    showConfirmDialog(this, kTitle, QStringLiteral("确定要将“") + it->nickname + QStringLiteral("”移出黑名单吗？"),
                      std::move(options));
}

QCoro::Task<void> BlackListPage::remove(QPointer<BlackListPage> self, UserBlacklistApi api, QString id) {
    // A failure propagates: the dialog shows it and stays open.
    co_await api.removeFromBlacklist(id);
    if (!self)
        co_return;
    self->m_entries.removeIf([&id](const UserBlacklist &e) { return e.id == id; });
    self->syncCards();
    self->render();
    self->m_toasts.showSuccess(QStringLiteral("已成功移出黑名单"));
}

void BlackListPage::syncCards() {
    // Rebuilt only when the list changes; entries carry no updates of their own.
    qDeleteAll(m_cards);
    m_cards.clear();
    for (const UserBlacklist &entry : m_entries) {
        const QString id = entry.id;
        auto *card = new EntryCard(
            entry, m_images, [this, id] { removeEntry(id); }, m_grid);
        card->show();
        m_cards.append(card);
    }
}

void BlackListPage::render() {
    if (m_loading && m_entries.isEmpty())
        m_body->setCurrentIndex(0);
    else if (!m_error.isEmpty() && m_entries.isEmpty())
        m_body->setCurrentIndex(1);
    else if (m_entries.isEmpty())
        m_body->setCurrentIndex(2);
    else
        m_body->setCurrentIndex(3);
    m_errorText->setText(m_error);
    layoutGrid();
}

void BlackListPage::layoutGrid() {
    const QScopedValueRollback<bool> laying(m_laying, true);
    const int available = qMax(0, m_scroll->viewport()->width());
    const int columns = FriendGridPage::gridColumns(available);
    const int gap = FriendGridPage::kGap;
    const int tileWidth = qMax(1, (available - (columns - 1) * gap) / columns);
    const int tileHeight = qMax(1, int(tileWidth / 2.6));
    const qsizetype cells = m_cards.size() + (m_loadingMore ? 1 : 0);
    for (qsizetype i = 0; i < cells; ++i) {
        QWidget *cell = i < m_cards.size() ? m_cards.at(i) : m_spinnerCell;
        cell->setGeometry(int(i % columns) * (tileWidth + gap), int(i / columns) * (tileHeight + gap), tileWidth,
                          tileHeight);
    }
    m_spinnerCell->setVisible(m_loadingMore);
    const int rows = int((cells + columns - 1) / columns);
    m_grid->resize(available, rows * tileHeight + qMax(0, rows - 1) * gap + gap);
}

void BlackListPage::onScroll() {
    if (m_laying)
        return;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    if (bar->value() >= bar->maximum() - 100)
        loadMore();
}

void BlackListPage::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutGrid();
}

} // namespace kivo
