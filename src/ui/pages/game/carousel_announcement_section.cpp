#include "pages/game/carousel_announcement_section.h"

#include "controls/key_press.h"
#include "controls/tab_order.h"
#include "controls/tap_area.h"
#include "dialogs/html_content_dialog.h"
#include "pages/game/game_carousel.h"
#include "pages/game/game_text.h"
#include "pages/game/stack_focus.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "toasts/toaster.h"
#include "utils/network_utils.h"
#include "views/busy_spinner.h"
#include "views/load_error_view.h"
#include "views/safe_html_view.h"
#include "views/vertical_scroll_area.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kCarouselAnnouncementSectionHeight = 300;
constexpr int kCarouselAnnouncementSectionGap = 16;
constexpr int kRowPadding = 12;

// The notice panel's card background.
class Panel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        StylePainter::fillRoundedRect(painter, rect(), 12, ThemeHelper::cardColor());
    }
};

// One notice: its title in at most two lines, the hover colour under the pointer, a divider below.
class NoticeRow : public TapArea {
public:
    NoticeRow(const QString &title, std::function<void()> onTap, QWidget *parent)
        : TapArea(std::move(onTap), parent), m_title(title) {
        setObjectName(QStringLiteral("noticeRow"));
        setAccessibleName(title);
        // A click gives the row the focus too, so a notice's dialog hands it back to the row on closing.
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(2 * QFontMetrics(game_text::font(13)).height() + 2 * kRowPadding);
    }
    const QString &title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        if (isHovered())
            painter.fillRect(rect(), ThemeHelper::hoverColor());
        painter.setPen(ThemeHelper::textColor());
        const QRectF text = QRectF(rect()).adjusted(16, kRowPadding, -16, -kRowPadding);
        game_text::drawWrapped(painter, text, m_title, game_text::font(13), 2);
        StylePainter::drawDivider(painter, QPointF(16, height() - 0.5), QPointF(width() - 16, height() - 0.5));
    }

private:
    QString m_title;
};

QLabel *centredLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    AppStyle::setTextRole(label, AppStyle::TextRole::secondary);
    return label;
}

} // namespace

CarouselAnnouncementSection::CarouselAnnouncementSection(QList<CarouselGameItem> games, GameTap onGameTap,
                                                         GameClassApi api, Toaster &toasts, ImageLoader &images,
                                                         QWidget *parent)
    : QWidget(parent), m_api(std::move(api)), m_toasts(toasts),
      m_openLink([](const QUrl &url) { return QDesktopServices::openUrl(url); }) {
    setObjectName(QStringLiteral("carouselAnnouncementSection"));
    setFixedHeight(kCarouselAnnouncementSectionHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kCarouselAnnouncementSectionGap);
    m_carousel = new GameCarousel(images, this);
    m_carousel->setItems(games);
    m_carousel->setOnGameTap(std::move(onGameTap));
    row->addWidget(m_carousel, 7);
    row->addWidget(buildPanel(), 3);
    m_tasks.start(loadNotices());
}

QWidget *CarouselAnnouncementSection::buildPanel() {
    auto *panel = new Panel(this);
    panel->setObjectName(QStringLiteral("noticePanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 12, 0, 8);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 16, 0);
    auto *icon = new QLabel(panel);
    icon->setPixmap(IconFont::pixmap(QStringLiteral("campaign"), 20, ThemeHelper::primaryColor(), devicePixelRatioF()));
    auto *title = new QLabel(QStringLiteral("最新公告"), panel);
    title->setFont(game_text::font(16, true));
    header->addWidget(icon);
    header->addWidget(title, 1);
    column->addLayout(header);

    m_body = new QStackedWidget(panel);
    auto *spinnerPage = new QWidget(m_body);
    auto *spinnerColumn = new QVBoxLayout(spinnerPage);
    m_spinner = new BusySpinner(28, 3, std::nullopt, spinnerPage);
    m_spinner->setObjectName(QStringLiteral("noticeSpinner"));
    spinnerColumn->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_error = new LoadErrorView(
        QStringLiteral("公告加载失败"), [this] { m_tasks.start(loadNotices()); }, m_body);
    m_error->setObjectName(QStringLiteral("noticeError"));
    m_empty = centredLabel(QStringLiteral("暂无公告"), m_body);
    m_empty->setObjectName(QStringLiteral("noticeEmpty"));

    auto *scroll = verticalScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("noticeList"));
    auto *list = new QWidget(scroll);
    AppStyle::setSurface(list, AppStyle::Surface::transparent);
    AppStyle::setSurface(scroll->viewport(), AppStyle::Surface::transparent);
    m_listColumn = new QVBoxLayout(list);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(0);
    m_listColumn->addStretch(1);
    scroll->setWidget(list);
    // The rows are the stops and the arrows walk them; the list around them is none.
    scroll->setFocusPolicy(Qt::NoFocus);
    new ArrowKeyGroup(list, Qt::Vertical, [this] { return m_rows; });
    m_list = scroll;

    for (QWidget *page : {spinnerPage, m_error, m_empty, m_list})
        m_body->addWidget(page);
    column->addWidget(m_body, 1);
    return panel;
}

void CarouselAnnouncementSection::setNoticeState(NoticeState state) {
    m_noticeState = state;
    switch (state) {
    case NoticeState::loading:
        showKeepingFocus(m_body, m_spinner->parentWidget());
        break;
    case NoticeState::failed:
        showKeepingFocus(m_body, m_error);
        break;
    case NoticeState::empty:
        showKeepingFocus(m_body, m_empty);
        break;
    case NoticeState::listed:
        showKeepingFocus(m_body, m_list);
        break;
    }
}

QCoro::Task<void> CarouselAnnouncementSection::loadNotices() {
    const quint64 ticket = m_generation.next();
    setNoticeState(NoticeState::loading);
    try {
        auto request = m_api.getGameNotices();
        const QList<GameNotice> notices = co_await m_tasks.guard(std::move(request));
        if (!m_generation.isCurrent(ticket))
            co_return;
        showNotices(notices);
    } catch (const std::exception &) {
        // The REST client has already shown its toast, where there is one.
        if (!m_generation.isCurrent(ticket))
            co_return;
        setNoticeState(NoticeState::failed);
    }
}

void CarouselAnnouncementSection::showNotices(const QList<GameNotice> &notices) {
    // Notices load once, or again only after a failure, so the list is simply made anew.
    for (QWidget *row : std::as_const(m_rows))
        delete row;
    m_rows.clear();
    for (const GameNotice &notice : notices) {
        auto *row = new NoticeRow(
            notice.title, [this, notice] { m_tasks.start(openNotice(notice)); }, m_listColumn->parentWidget());
        m_listColumn->insertWidget(m_listColumn->count() - 1, row);
        m_rows.append(row);
    }
    // Made after the load, the rows would otherwise come last in the tab chain, after every game card below.
    followInTabOrder(m_list, m_rows);
    setNoticeState(notices.isEmpty() ? NoticeState::empty : NoticeState::listed);
}

QCoro::Task<void> CarouselAnnouncementSection::openNotice(GameNotice notice) {
    if (notice.type == QLatin1String("textarea")) {
        co_await m_tasks.guard(HtmlContentDialog::showContent(this, notice.title, notice.content));
    } else if (notice.type == QLatin1String("link")) {
        openLink(notice.content);
    }
}

void CarouselAnnouncementSection::openLink(const QString &content) {
    try {
        // Only web addresses leave the client: a notice never opens a file, a share or another program.
        const QUrl url(content, QUrl::StrictMode);
        if (NetworkUtils::isOpenableLink(url) && m_openLink && m_openLink(url))
            return;
        m_toasts.showError(QStringLiteral("无法打开链接: ") + content);
    } catch (const std::exception &e) {
        m_toasts.showError(QStringLiteral("打开链接时出错: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace kivo
