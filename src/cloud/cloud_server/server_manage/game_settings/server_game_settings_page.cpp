#include "cloud_server/server_manage/game_settings/server_game_settings_page.h"

#include "api/cloud/cloud_server_setting_api.h"
#include "cloud_server/server_manage/game_settings/dynamic_config_field.h"
#include "cloud_server/server_manage/game_settings/highlight_text.h"
#include "cloud_server/widgets/cloud_server_metrics.h"
#include "cloud_server/widgets/cloud_server_page_title.h"
#include "cloud_server/widgets/loading/game_settings_skeleton.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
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
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "toasts/toaster.h"
#include "tooltips/custom_tooltip.h"
#include "views/themed_icon.h"
#include "views/vertical_scroll_area.h"

#include <QAction>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace kivo {

namespace {

constexpr int kConfigResultsHeight = 200;

// One search result: the title and description with the query marked, and the group at the right.
class SearchResultRow : public TapArea {
public:
    SearchResultRow(const GameConfigSearchResult &result, const QString &query, std::function<void()> onTap,
                    QWidget *parent)
        : TapArea(std::move(onTap), parent) {
        setObjectName(QStringLiteral("searchResultRow"));
        setAccessibleName(result.setting.title);
        const Spacing &space = tokens::spacing();
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(space.m, space.s, space.m, space.s);
        row->setSpacing(space.m);
        row->addWidget(new ThemedIcon(QStringLiteral("settings"), 18, &ThemeHelper::iconColor, this));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(space.xxs);
        auto *title = new HighlightText(result.setting.title, query, false, this);
        QFont font = title->font();
        font.setWeight(tokens::type().medium);
        title->setFont(font);
        texts->addWidget(title);
        if (!result.setting.desc.isEmpty()) {
            auto *desc = new HighlightText(result.setting.desc, query, true, this);
            AppStyle::setTextRole(desc, AppStyle::TextRole::secondary);
            desc->setFont(pixelFont(desc->font(), tokens::type().label, false));
            texts->addWidget(desc);
        }
        row->addLayout(texts, 1);
        auto *group = new QLabel(result.group.groupName, this);
        group->setTextFormat(Qt::PlainText);
        AppStyle::setTextRole(group, AppStyle::TextRole::secondary);
        group->setFont(pixelFont(group->font(), tokens::type().label, false));
        row->addWidget(group);
    }
};

QLabel *centredConfigText(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString configValueText(const QVariant &value) {
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

} // namespace

QString ServerGameSettingsPage::keyOf(int groupIndex, const QString &id) {
    return QString::number(groupIndex) + QLatin1Char('/') + id;
}

ServerGameSettingsPage::ServerGameSettingsPage(ServerManageServices services, QString serverId, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_serverId(std::move(serverId)) {
    setObjectName(QStringLiteral("serverGameSettingsPage"));
    const Spacing &space = tokens::spacing();
    auto *column = new QVBoxLayout(this);
    // The title runs the page's full width, as on the other pages of a server; the content is inset.
    column->setContentsMargins(0, 0, 0, space.l);
    column->setSpacing(space.l);
    column->addWidget(new CloudServerPageTitle(
        QStringLiteral("游戏设置"),
        QStringLiteral("在此页面可以自定义游戏服务器的各项参数，包括游戏模式、难度和其他游戏规则"),
        QStringLiteral("sports_esports"), this));
    auto *area = new QWidget(this);
    m_stack = new QStackedLayout(area);
    m_stack->addWidget(new GameSettingsSkeleton(area));
    m_stack->addWidget(buildError());
    auto *empty = new QWidget(area);
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(new ThemedIcon(QStringLiteral("info_outline"), cloud_metrics::kStateIconSize,
                                          &ThemeHelper::secondaryTextColor, empty),
                           0, Qt::AlignHCenter);
    m_emptyText = centredConfigText(QStringLiteral("没有可用的游戏配置"), empty);
    emptyColumn->addWidget(m_emptyText);
    emptyColumn->addStretch(1);
    m_stack->addWidget(empty);
    m_stack->addWidget(buildForm());
    auto *inset = new QHBoxLayout;
    inset->setContentsMargins(space.xxl, 0, space.xxl, 0);
    inset->addWidget(area);
    column->addLayout(inset, 1);
    load();
}

QWidget *ServerGameSettingsPage::buildError() {
    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    column->setSpacing(tokens::spacing().m);
    column->addStretch(1);
    column->addWidget(
        new ThemedIcon(QStringLiteral("error_outline"), cloud_metrics::kStateIconSize, &ThemeHelper::errorColor, view),
        0, Qt::AlignHCenter);
    m_errorText = centredConfigText(QString(), view);
    AppStyle::setTextRole(m_errorText, AppStyle::TextRole::error);
    column->addWidget(m_errorText);
    AppButtonOptions retry;
    retry.text = QStringLiteral("重试");
    retry.onPressed = [this] { load(); };
    column->addWidget(new AppButton(retry, view), 0, Qt::AlignHCenter);
    column->addStretch(1);
    return view;
}

QWidget *ServerGameSettingsPage::buildForm() {
    const Spacing &space = tokens::spacing();
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(space.m);

    m_search = new AppTextField(QStringLiteral("搜索表单项（标题或介绍）"), form);
    m_search->setObjectName(QStringLiteral("gameSettingsSearch"));
    m_search->setFixedHeight(tokens::sizes().fieldHeight);
    m_search->addAction(IconFont::icon(QStringLiteral("search"), 18), QLineEdit::LeadingPosition);
    m_clearAction = m_search->addAction(IconFont::icon(QStringLiteral("close"), 18), QLineEdit::TrailingPosition);
    connect(m_clearAction, &QAction::triggered, this, &ServerGameSettingsPage::clearSearch);
    connect(m_search, &QLineEdit::textChanged, this, &ServerGameSettingsPage::onSearchChanged);
    column->addWidget(m_search);

    m_resultBox = verticalScrollArea(form);
    m_resultBox->setObjectName(QStringLiteral("gameSettingsResults"));
    m_resultBox->setMaximumHeight(kConfigResultsHeight);
    auto *rows = new QWidget;
    AppStyle::setSurface(rows, AppStyle::Surface::card);
    m_resultRows = new QVBoxLayout(rows);
    m_resultRows->setContentsMargins(0, space.xs, 0, space.xs);
    m_resultRows->setSpacing(0);
    m_resultBox->setWidget(rows);
    m_resultBox->setFocusPolicy(Qt::NoFocus);
    new ArrowKeyGroup(rows, Qt::Vertical, [rows] {
        return rows->findChildren<QWidget *>(QStringLiteral("searchResultRow"), Qt::FindDirectChildrenOnly);
    });
    column->addWidget(m_resultBox);

    m_notFoundBox = new QWidget(form);
    AppStyle::setSurface(m_notFoundBox, AppStyle::Surface::card);
    auto *notFoundRow = new QHBoxLayout(m_notFoundBox);
    notFoundRow->setContentsMargins(space.m, space.m, space.m, space.m);
    notFoundRow->addWidget(
        new ThemedIcon(QStringLiteral("info_outline"), 18, &ThemeHelper::secondaryTextColor, m_notFoundBox));
    m_notFound = new QLabel(m_notFoundBox);
    m_notFound->setTextFormat(Qt::PlainText);
    AppStyle::setTextRole(m_notFound, AppStyle::TextRole::secondary);
    notFoundRow->addWidget(m_notFound, 1);
    column->addWidget(m_notFoundBox);

    auto *tabRow = new QHBoxLayout;
    m_tabs = new QTabBar(form);
    m_tabs->setObjectName(QStringLiteral("gameSettingsTabs"));
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setDrawBase(false);
    tabRow->addWidget(m_tabs, 1);
    applyTabLook();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, &ServerGameSettingsPage::applyTabLook);
    IconButton::Style toggleStyle = IconButton::wash(cloud_metrics::kActionButtonBox, tokens::sizes().icon);
    m_searchToggle = new IconButton(
        QStringLiteral("search"), toggleStyle, [this] { toggleSearch(); }, form);
    m_searchToggle->setObjectName(QStringLiteral("searchToggle"));
    m_searchTip = new CustomTooltip(QStringLiteral("展开搜索"), m_searchToggle, false, QPoint(0, 16));
    tabRow->addWidget(m_searchToggle);
    column->addLayout(tabRow);

    m_pages = new QStackedWidget(form);
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    column->addWidget(m_pages, 1);

    m_save = new AppButton({}, form);
    m_save->setObjectName(QStringLiteral("saveGameSettings"));
    column->addWidget(m_save, 0, Qt::AlignRight);
    showSearch();
    showSave();
    return form;
}

// The chosen group stands on the primary colour.
void ServerGameSettingsPage::applyTabLook() {
    const QString sheet = QStringLiteral("QTabBar::tab { min-height: 40px; padding: 0px %1px; }"
                                         "QTabBar::tab:selected { background-color: %2; color: %3; }")
                              .arg(tokens::spacing().l)
                              .arg(cssColor(ThemeHelper::primaryColor()), cssColor(ThemeHelper::onAccentColor()));
    m_tabs->setStyleSheet(sheet);
}

ServerGameSettingsPage::View ServerGameSettingsPage::view() const {
    if (m_loading)
        return View::loading;
    if (m_error)
        return View::error;
    return m_groups.isEmpty() ? View::empty : View::form;
}

void ServerGameSettingsPage::showView() { m_stack->setCurrentIndex(static_cast<int>(view())); }

void ServerGameSettingsPage::load() {
    m_loading = true;
    m_error.reset();
    showView();
    m_tasks.start(runLoad(this, &m_services.api, m_serverId));
}

QCoro::Task<void> ServerGameSettingsPage::runLoad(ServerGameSettingsPage *self, ApiService *api, QString serverId) {
    QList<cloud::GameConfigGroup> groups;
    std::optional<QString> error;
    try {
        groups = co_await self->m_tasks.guard(cloud::CloudServerSettingApi(*api).getGameConfig(serverId));
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    self->m_loading = false;
    if (error) {
        self->m_error = error;
        self->m_errorText->setText(QStringLiteral("加载失败：") + *error);
    } else {
        self->applyGroups(groups);
    }
    self->showView();
}

void ServerGameSettingsPage::applyGroups(const QList<cloud::GameConfigGroup> &groups) {
    m_groups = groups;
    m_values.clear();
    m_validity.clear();
    m_fields.clear();
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    while (m_pages->count() > 0) {
        QWidget *page = m_pages->widget(0);
        m_pages->removeWidget(page);
        page->deleteLater();
    }
    const Spacing &space = tokens::spacing();
    for (int g = 0; g < groups.size(); ++g) {
        auto *scroll = verticalScrollArea();
        auto *card = new QWidget;
        AppStyle::setSurface(card, AppStyle::Surface::card);
        auto *fields = new QVBoxLayout(card);
        fields->setContentsMargins(space.xl, space.xl, space.xl, 0);
        fields->setSpacing(0);
        for (const auto &setting : groups[g].settings) {
            const QString key = keyOf(g, setting.id);
            m_values.insert(key, setting.defaultValue);
            auto *field = new DynamicConfigField(setting, setting.defaultValue, card);
            // A stored value that breaks its rules blocks saving as the form shows, not a turn later.
            m_validity.insert(key, field->isValid());
            const bool input = setting.component == QLatin1String("input");
            connect(field, &DynamicConfigField::changed, this, [this, key, input](const QVariant &value) {
                m_values.insert(key, value);
                if (input)
                    setValidity(key, true);
            });
            connect(field, &DynamicConfigField::validationChanged, this,
                    [this, key](bool valid) { setValidity(key, valid); });
            fields->addWidget(field);
            m_fields.insert(key, field);
        }
        fields->addStretch(1);
        scroll->setWidget(card);
        m_pages->addWidget(scroll);
        m_tabs->addTab(groups[g].groupName);
    }
    if (!groups.isEmpty())
        m_tabs->setCurrentIndex(0);
    // The bar was laid out empty: its height comes from the tabs it holds now.
    m_tabs->updateGeometry();
    showSave();
    if (m_query.size())
        onSearchChanged(m_search->text());
}

void ServerGameSettingsPage::setValidity(const QString &key, bool valid) {
    if (m_validity.value(key) == valid)
        return;
    m_validity.insert(key, valid);
    showSave();
}

bool ServerGameSettingsPage::isFormValid() const {
    for (bool valid : m_validity)
        if (!valid)
            return false;
    return true;
}

QScrollArea *ServerGameSettingsPage::tabScroll(int index) const {
    return qobject_cast<QScrollArea *>(m_pages->widget(index));
}

QWidget *ServerGameSettingsPage::resultList() const { return m_resultBox; }

DynamicConfigField *ServerGameSettingsPage::field(int groupIndex, const QString &id) const {
    return m_fields.value(keyOf(groupIndex, id));
}

QVariant ServerGameSettingsPage::formValue(int groupIndex, const QString &id) const {
    return m_values.value(keyOf(groupIndex, id));
}

void ServerGameSettingsPage::showSave() {
    AppButtonOptions look;
    look.text = QStringLiteral("保存设置");
    look.loadingText = QStringLiteral("保存中...");
    look.height = cloud_metrics::kSettingsSaveHeight;
    look.isLoading = m_saving;
    look.disabled = !isFormValid();
    look.onPressed = [this] { save(); };
    m_save->setOptions(look);
}

QJsonArray ServerGameSettingsPage::submitData() const {
    QJsonArray groups;
    for (int g = 0; g < m_groups.size(); ++g) {
        QJsonArray settings;
        for (const auto &setting : m_groups[g].settings) {
            const QString key = keyOf(g, setting.id);
            const QString value = m_values.contains(key) ? configValueText(m_values.value(key)) : setting.defaultValue;
            QJsonObject object = setting.toJson();
            object.remove(QStringLiteral("rules"));
            object.insert(QStringLiteral("defaultValue"), value);
            settings.append(object);
        }
        groups.append(QJsonObject{{QStringLiteral("groupId"), m_groups[g].groupId},
                                  {QStringLiteral("groupName"), m_groups[g].groupName},
                                  {QStringLiteral("settings"), settings}});
    }
    return groups;
}

void ServerGameSettingsPage::save() {
    if (!isFormValid() || m_saving)
        return;
    m_saving = true;
    showSave();
    m_tasks.startOutliving(
        runSave(this, m_tasks.life(), &m_services.api, &m_services.toasts, m_serverId, submitData()));
}

QCoro::Task<void> ServerGameSettingsPage::runSave(ServerGameSettingsPage *self, TaskScope::Life life, ApiService *api,
                                                  Toaster *toasts, QString serverId, QJsonArray body) {
    bool ok = true;
    try {
        // unguarded: a save once asked for is not aborted by the page going, and is told of (the life below)
        co_await cloud::CloudServerSettingApi(*api).saveGameConfig(serverId, body);
    } catch (const std::exception &) {
        ok = false;
    }
    if (ok)
        toasts->showSuccess(QStringLiteral("保存成功，重启服务器后配置生效"));
    if (!life)
        co_return;
    self->m_saving = false;
    self->showSave();
}

void ServerGameSettingsPage::toggleSearch() {
    m_searchVisible = !m_searchVisible;
    if (m_searchVisible) {
        QTimer::singleShot(kJumpDelayMs, m_search, qOverload<>(&QWidget::setFocus));
    } else {
        clearSearch();
    }
    showSearch();
}

void ServerGameSettingsPage::clearSearch() {
    const QSignalBlocker block(m_search);
    m_search->clear();
    m_query.clear();
    m_results.clear();
    showSearch();
}

void ServerGameSettingsPage::onSearchChanged(const QString &text) {
    m_query = text.trimmed();
    m_results = GameConfigSearchResult::search(m_groups, m_query);
    showSearch();
}

void ServerGameSettingsPage::showSearch() {
    m_search->setVisible(m_searchVisible);
    m_clearAction->setVisible(!m_query.isEmpty());
    m_searchToggle->setGlyph(m_searchVisible ? QStringLiteral("close") : QStringLiteral("search"));
    m_searchTip->setMessage(m_searchVisible ? QStringLiteral("关闭搜索") : QStringLiteral("展开搜索"));
    while (QLayoutItem *item = m_resultRows->takeAt(0)) {
        if (QWidget *row = item->widget())
            row->deleteLater();
        delete item;
    }
    for (int i = 0; i < m_results.size(); ++i)
        m_resultRows->addWidget(new SearchResultRow(
            m_results[i], m_query, [this, i] { openResult(i); }, m_resultBox->widget()));
    const bool searching = m_searchVisible && !m_query.isEmpty();
    m_resultBox->setVisible(searching && !m_results.isEmpty());
    m_notFoundBox->setVisible(searching && m_results.isEmpty());
    m_notFound->setText(QStringLiteral("未找到包含\"") + m_query + QStringLiteral("\"的表单项"));
}

void ServerGameSettingsPage::openResult(int index) {
    if (index < 0 || index >= m_results.size())
        return;
    const GameConfigSearchResult result = m_results[index];
    m_tabs->setCurrentIndex(result.groupIndex);
    QPointer<DynamicConfigField> target = field(result.groupIndex, result.setting.id);
    QPointer<QScrollArea> scroll = tabScroll(result.groupIndex);
    if (target && scroll) {
        QTimer::singleShot(kJumpDelayMs, this, [target, scroll] {
            if (!target || !scroll || !target->isVisible())
                return;
            const int y = target->mapTo(target->window(), QPoint(0, 0)).y();
            QScrollBar *bar = scroll->verticalScrollBar();
            auto *move = new QVariantAnimation(scroll);
            move->setDuration(kJumpScrollMs);
            move->setEasingCurve(QEasingCurve::InOutCubic);
            move->setStartValue(bar->value());
            move->setEndValue(bar->value() + y - kJumpTarget);
            connect(move, &QVariantAnimation::valueChanged, bar,
                    [bar](const QVariant &v) { bar->setValue(v.toInt()); });
            move->start(QAbstractAnimation::DeleteWhenStopped);
        });
    }
    clearSearch();
}

} // namespace kivo
