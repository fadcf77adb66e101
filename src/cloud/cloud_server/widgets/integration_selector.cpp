#include "cloud_server/widgets/integration_selector.h"

#include "api/cloud/cloud_server_integration_api.h"
#include "cloud_server/widgets/column_grid.h"
#include "cloud_server/widgets/load_state_view.h"
#include "cloud_server/widgets/loading/integration_grid_skeleton.h"
#include "controls/app_button.h"
#include "controls/tap_area.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/cloud_shop_style.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "views/elided_label.h"
#include "views/rounded_box.h"
#include "views/themed_icon.h"
#include "views/user_avatar.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace kivo {

namespace {

constexpr int kPackMaxCellWidth = 250;
constexpr int kPackSearchHeight = 40;
constexpr int kPackBarHeight = 28;
constexpr int kPackAvatarSize = 20;

QLabel *smallLabel(const QString &text, QWidget *parent, const QString &role = QStringLiteral("secondary")) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(pixelFont(label->font(), tokens::type().caption, false));
    if (!role.isEmpty())
        label->setProperty("textRole", role);
    return label;
}

QWidget *glyphLabel(const QString &icon, QWidget *parent) {
    return new ThemedIcon(icon, 14, &ThemeHelper::secondaryTextColor, parent);
}

// A mod pack: title and author, its introduction, core, the like and dislike counts with the server version, and
// its test result.
class IntegrationCard : public TapArea {
public:
    IntegrationCard(const cloud::Integration &pack, ImageLoader *images, std::function<void()> onTap, QWidget *parent)
        : TapArea(std::move(onTap), parent) {
        setObjectName(QStringLiteral("integrationCard"));
        setAccessibleName(pack.integrationName);
        setCursor(Qt::PointingHandCursor);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(2, 2, 2, 2);
        column->setSpacing(0);

        auto *upper = new QWidget(this);
        auto *upperColumn = new QVBoxLayout(upper);
        upperColumn->setContentsMargins(tokens::spacing().m, 6, tokens::spacing().m, 6);
        upperColumn->setSpacing(tokens::spacing().xs);
        auto *titleRow = new QHBoxLayout;
        titleRow->setSpacing(tokens::spacing().xs);
        auto *title = new ElidedLabel(pack.integrationName, upper);
        title->setObjectName(QStringLiteral("integrationName"));
        title->setFont(pixelFont(title->font(), tokens::cloudShop().cardTitleSize, true));
        titleRow->addWidget(title, 1);
        m_check = new QLabel(upper);
        m_check->setFixedSize(20, 20);
        titleRow->addWidget(m_check);
        upperColumn->addLayout(titleRow);
        auto *authorRow = new QHBoxLayout;
        authorRow->setSpacing(6);
        authorRow->addWidget(new UserAvatar(pack.headPortrait, kPackAvatarSize, images, upper));
        auto *author = smallLabel(pack.nicknameCode.value_or(QStringLiteral("未知用户")), upper, QString());
        author->setObjectName(QStringLiteral("integrationAuthor"));
        authorRow->addWidget(author, 1);
        upperColumn->addLayout(authorRow);
        auto *introduction = new QPlainTextEdit(pack.introduction, upper);
        introduction->setObjectName(QStringLiteral("integrationIntroduction"));
        introduction->setReadOnly(true);
        // The box only scrolls: a click in it is left to the card, which chooses the pack.
        introduction->setTextInteractionFlags(Qt::NoTextInteraction);
        introduction->setFocusPolicy(Qt::NoFocus);
        introduction->viewport()->setCursor(Qt::PointingHandCursor);
        introduction->setFont(pixelFont(introduction->font(), tokens::type().caption, false));
        introduction->setStyleSheet(QStringLiteral("QPlainTextEdit { border: none; padding: 4px; border-radius: ") +
                                    QString::number(tokens::radius().small) + QStringLiteral("px; background: ") +
                                    cssColor(ThemeHelper::withOpacity(ThemeHelper::backgroundColor(), 0.3)) +
                                    QStringLiteral("; color: ") + cssColor(ThemeHelper::secondaryTextColor()) +
                                    QStringLiteral("; }"));
        upperColumn->addWidget(introduction, 1);
        auto *coreRow = new QHBoxLayout;
        coreRow->setSpacing(tokens::spacing().s);
        coreRow->addWidget(smallLabel(QStringLiteral("核心:"), upper));
        auto *core = new ElidedLabel(pack.core, upper);
        core->setFont(pixelFont(core->font(), tokens::type().caption, false));
        core->setProperty("textRole", QStringLiteral("secondary"));
        coreRow->addWidget(core, 1);
        upperColumn->addLayout(coreRow);
        column->addWidget(upper, 1);

        auto *footer = new RoundedBox([] { return ThemeHelper::backgroundColor(); }, 2, this);
        footer->setFixedHeight(kPackBarHeight);
        auto *footerRow = new QHBoxLayout(footer);
        footerRow->setContentsMargins(tokens::spacing().m, 0, tokens::spacing().m, 0);
        footerRow->setSpacing(tokens::spacing().xs);
        footerRow->addWidget(glyphLabel(QStringLiteral("thumb_up_off_alt"), footer));
        auto *likes = smallLabel(QString::number(pack.like), footer);
        likes->setObjectName(QStringLiteral("integrationLikes"));
        footerRow->addWidget(likes);
        footerRow->addSpacing(tokens::spacing().s);
        footerRow->addWidget(glyphLabel(QStringLiteral("thumb_down_off_alt"), footer));
        auto *steps = smallLabel(QString::number(pack.step), footer);
        steps->setObjectName(QStringLiteral("integrationSteps"));
        footerRow->addWidget(steps);
        footerRow->addStretch();
        footerRow->addWidget(smallLabel(QStringLiteral("服务端版本: ") + pack.gameVersion, footer));
        column->addWidget(footer);

        auto *testBar = new QWidget(this);
        testBar->setFixedHeight(kPackBarHeight);
        auto *testRow = new QHBoxLayout(testBar);
        testRow->setContentsMargins(tokens::spacing().m, 0, tokens::spacing().m, 0);
        testRow->setSpacing(tokens::spacing().xs);
        testRow->addWidget(smallLabel(QStringLiteral("测试结果:"), testBar));
        auto *result = new ElidedLabel(IntegrationSelector::testText(pack.isTest), testBar);
        result->setObjectName(QStringLiteral("integrationTest"));
        result->setFont(pixelFont(result->font(), tokens::type().caption, false));
        const QColor colour =
            pack.isTest == QLatin1String("true") ? tokens::cloudShop().tested : ThemeHelper::errorColor();
        result->setStyleSheet(QStringLiteral("color: ") + cssColor(colour) + QStringLiteral(";"));
        testRow->addWidget(result, 1);
        column->addWidget(testBar);
    }
    void setSelected(bool selected) {
        setProperty("selected", selected);
        m_check->setPixmap(selected ? IconFont::pixmap(QStringLiteral("check_circle"), 20, ThemeHelper::primaryColor(),
                                                       devicePixelRatioF())
                                    : QPixmap());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal radius = tokens::radius().small;
        p.setBrush(ThemeHelper::cardColor());
        p.setPen(property("selected").toBool() ? QPen(ThemeHelper::primaryColor(), 2) : Qt::NoPen);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    }

private:
    QLabel *m_check;
};

} // namespace

QString IntegrationSelector::pagingText(bool hasPage, int currentPage, int totalPages) {
    if (!hasPage)
        return QStringLiteral("加载更多");
    const QString counter = QStringLiteral("%1/%2页)").arg(currentPage).arg(totalPages);
    return currentPage < totalPages ? QStringLiteral("加载更多 (") + counter : QStringLiteral("已加载全部 (") + counter;
}

QString IntegrationSelector::testText(const QString &isTest) {
    if (isTest == QLatin1String("true"))
        return QStringLiteral("已经过测试，可直接启动");
    if (isTest == QLatin1String("false"))
        return QStringLiteral("测试未通过，不建议使用");
    return QStringLiteral("尚未经过测试");
}

bool IntegrationSelector::isCardSelected(const QWidget *card) { return card && card->property("selected").toBool(); }

IntegrationSelector::IntegrationSelector(ApiService &api, ImageLoader *images, Options options, QWidget *parent)
    : QWidget(parent), m_api(api), m_images(images), m_options(std::move(options)) {
    setObjectName(QStringLiteral("integrationSelector"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *searchBox = new RoundedBox([] { return ThemeHelper::cardColor(); }, tokens::radius().small, this);
    searchBox->setFixedHeight(kPackSearchHeight);
    auto *searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(tokens::spacing().m, 0, tokens::spacing().s, 0);
    searchRow->setSpacing(tokens::spacing().s);
    auto *icon = new ThemedIcon(QStringLiteral("search"), 20, &ThemeHelper::secondaryTextColor, searchBox);
    searchRow->addWidget(icon);
    m_search = new QLineEdit(searchBox);
    m_search->setObjectName(QStringLiteral("integrationSearch"));
    m_search->setPlaceholderText(QStringLiteral("搜索服务端整合包"));
    m_search->setFrame(false);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; }"));
    connect(m_search, &QLineEdit::textChanged, this, &IntegrationSelector::onSearchEdited);
    searchRow->addWidget(m_search, 1);
    column->addWidget(searchBox);
    column->addSpacing(tokens::spacing().l);

    const int gap = tokens::spacing().m;
    m_grid = new ColumnGrid({[gap](int width) { return int(std::ceil(double(width) / (kPackMaxCellWidth + gap))); },
                             [](int cellWidth) { return cellWidth; }, gap, gap});
    LoadStateView::Options look;
    look.emptyText = QStringLiteral("暂无可用整合包");
    look.onRetry = [this] { fetchIntegrations(1); };
    m_state = new LoadStateView(new IntegrationGridSkeleton, m_grid, look, this);
    column->addWidget(m_state);
    column->addSpacing(tokens::spacing().l);

    m_paging = AppButton::loadMore(false, nullptr, pagingText(false, 1, 0), this);
    m_paging->setObjectName(QStringLiteral("integrationPaging"));
    column->addWidget(m_paging, 0, Qt::AlignHCenter);
    fetchIntegrations(1);
}

void IntegrationSelector::setIntegrationId(const std::optional<QString> &integrationId) {
    m_integrationId = integrationId;
    markSelection();
}

void IntegrationSelector::setNestId(const QString &nestId) {
    if (nestId == m_options.nestId)
        return;
    m_options.nestId = nestId;
    fetchIntegrations(1);
}

void IntegrationSelector::onSearchEdited(const QString &text) {
    m_keyword = text;
    // Only the last text the field held when the delay ends is searched.
    QTimer::singleShot(m_options.searchDelayMs, this, [this, text] {
        if (m_keyword == text)
            fetchIntegrations(1);
    });
}

bool IntegrationSelector::hasMorePages() const { return m_lastPage && m_currentPage < m_lastPage->totalPages; }

void IntegrationSelector::loadMoreIntegrations() {
    if (hasMorePages() && !m_loadingMore && !m_loading)
        fetchIntegrations(m_currentPage + 1);
}

void IntegrationSelector::fetchIntegrations(int page) {
    if (page == 1) {
        m_loading = true;
        m_loadingMore = false;
    } else {
        m_loadingMore = true;
    }
    m_error.reset();
    render();
    const std::optional<QString> keyword = m_keyword.isEmpty() ? std::nullopt : std::optional<QString>(m_keyword);
    m_tasks.start(runFetch(this, m_generation.next(), &m_api, m_options.nestId, keyword, page));
}

QCoro::Task<void> IntegrationSelector::runFetch(QPointer<IntegrationSelector> self, quint64 ticket, ApiService *api,
                                                QString nestId, std::optional<QString> keyword, int page) {
    PaginationResult<cloud::Integration> result;
    std::optional<QString> error;
    try {
        const PaginationParams params{page, kPageSize};
        result = co_await cloud::CloudServerIntegrationApi(*api).getIntegration(nestId, keyword, params);
    } catch (const std::exception &e) {
        error = QStringLiteral("获取整合包数据失败: ") + QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    // A reply to an earlier search, game or page is no longer wanted.
    if (!self->m_generation.isCurrent(ticket)) {
        ++self->m_staleReplies;
        co_return;
    }
    self->m_loading = false;
    self->m_loadingMore = false;
    if (error) {
        qDebug().noquote() << *error;
        self->m_error = error;
        self->render();
        co_return;
    }
    const qsizetype before = page == 1 ? 0 : self->m_list.size();
    if (page == 1)
        self->m_list = result.list;
    else
        self->m_list.append(result.list);
    self->m_currentPage = page;
    self->m_lastPage = result;
    if (before == 0)
        self->m_grid->setItems(self->makeCards(0));
    else
        self->m_grid->addItems(self->makeCards(before));
    self->markSelection();
    self->render();
    if ((self->m_integrationId && !self->m_integrationId->isEmpty()) || self->m_list.isEmpty())
        co_return;
    const QString first = self->m_list.first().id;
    QTimer::singleShot(0, self, [self, first] {
        if (self && (!self->m_integrationId || self->m_integrationId->isEmpty()) &&
            self->m_options.onIntegrationSelected)
            self->m_options.onIntegrationSelected(first);
    });
}

QList<QWidget *> IntegrationSelector::makeCards(qsizetype from) const {
    QList<QWidget *> cards;
    for (qsizetype i = from; i < m_list.size(); ++i) {
        const QString id = m_list.at(i).id;
        const auto report = m_options.onIntegrationSelected;
        cards.append(new IntegrationCard(
            m_list.at(i), m_images,
            [report, id] {
                if (report)
                    report(id);
            },
            nullptr));
    }
    return cards;
}

void IntegrationSelector::markSelection() {
    const QList<QWidget *> &cards = m_grid->items();
    for (qsizetype i = 0; i < cards.size() && i < m_list.size(); ++i)
        static_cast<IntegrationCard *>(cards.at(i))
            ->setSelected(m_integrationId && *m_integrationId == m_list.at(i).id);
}

void IntegrationSelector::render() {
    if (m_list.isEmpty() && m_loading)
        m_state->showLoading();
    else if (m_error && m_list.isEmpty())
        m_state->showError(*m_error);
    else if (!m_list.isEmpty())
        m_state->showContent();
    else
        m_state->showEmpty();
    m_paging->setLoading(m_loadingMore);
    m_paging->setText(pagingText(m_lastPage.has_value(), m_currentPage, m_lastPage ? m_lastPage->totalPages : 0));
    if (hasMorePages())
        m_paging->setOnPressed([this] { loadMoreIntegrations(); });
    else
        m_paging->setOnPressed(nullptr);
}

} // namespace kivo
