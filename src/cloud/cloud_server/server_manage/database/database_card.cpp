#include "cloud_server/server_manage/database/database_card.h"

#include "cloud_server/widgets/cloud_server_metrics.h"
#include "controls/icon_button.h"
#include "style/app_style.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "tooltips/custom_tooltip.h"
#include "views/busy_spinner.h"
#include "views/themed_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kDatabaseRoundGlyph = 18;

IconButton::Style databaseRoundStyle(QColor (*color)()) {
    IconButton::Style style;
    style.look = IconButton::Look::round;
    style.box = cloud_metrics::kActionButtonBox;
    style.glyph = kDatabaseRoundGlyph;
    style.color = color;
    style.fill = [] { return ThemeHelper::withOpacity(ThemeHelper::iconColor(), 0.08); };
    style.hoverFill = [] { return ThemeHelper::withOpacity(ThemeHelper::iconColor(), 0.16); };
    return style;
}

} // namespace

DatabaseCard::DatabaseCard(const cloud::ServerDatabase &database,
                           std::function<void(const cloud::ServerDatabase &)> onDetails,
                           std::function<void(const cloud::ServerDatabase &)> onDelete, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("databaseCard"));
    AppStyle::setSurface(this, AppStyle::Surface::card);
    const Spacing &space = tokens::spacing();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(space.l, space.l, space.l, space.l);
    row->setSpacing(space.l);
    row->addWidget(
        new ThemedIcon(QStringLiteral("storage"), cloud_metrics::kCardLeadIconSize, &ThemeHelper::primaryColor, this));
    const QStringList labels{QStringLiteral("数据库名称"), QStringLiteral("数据库主机地址"),
                             QStringLiteral("连接IP白名单"), QStringLiteral("用户名")};
    for (const QString &text : labels) {
        auto *column = new QVBoxLayout;
        column->setSpacing(space.xs);
        auto *label = new QLabel(text, this);
        AppStyle::setTextRole(label, AppStyle::TextRole::secondary);
        label->setFont(pixelFont(label->font(), tokens::type().caption, false));
        column->addWidget(label);
        auto *value = new QLabel(this);
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(value);
        m_values.append(value);
        row->addLayout(column, 1);
    }
    m_details = new IconButton(
        QStringLiteral("info_outline"), databaseRoundStyle(&ThemeHelper::primaryColor),
        [this, onDetails] { onDetails(m_database); }, this);
    new CustomTooltip(QStringLiteral("查看详情"), m_details, false, QPoint(0, 16));
    row->addWidget(m_details);
    m_delete = new IconButton(
        QStringLiteral("delete_outline"), databaseRoundStyle(&ThemeHelper::errorColor),
        [this, onDelete] { onDelete(m_database); }, this);
    new CustomTooltip(QStringLiteral("删除数据库"), m_delete, false, QPoint(0, 16));
    row->addWidget(m_delete);
    m_spinner = new BusySpinner(kDatabaseRoundGlyph, tokens::sizes().spinnerStroke, ThemeHelper::errorColor(), this);
    m_spinner->hide();
    row->addWidget(m_spinner);
    setDatabase(database);
}

void DatabaseCard::setDatabase(const cloud::ServerDatabase &database) {
    m_database = database;
    const QStringList texts{database.name, database.host.fullAddress(), database.connections_from, database.username};
    for (int i = 0; i < m_values.size(); ++i)
        m_values[i]->setText(texts[i]);
}

void DatabaseCard::setDeleting(bool deleting) {
    m_delete->setVisible(!deleting);
    m_spinner->setVisible(deleting);
}

bool DatabaseCard::isDeleting() const { return !m_spinner->isHidden(); }

QStringList DatabaseCard::values() const {
    QStringList texts;
    for (const QLabel *value : m_values)
        texts.append(value->text());
    return texts;
}

} // namespace kivo
