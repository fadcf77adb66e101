#include "cloud_server/server_manage/renewal/renewal_server_card.h"

#include "cloud_server/server_manage/components/resource_lines_card.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/server_change_colors.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "utils/file_size_formatter.h"
#include "views/themed_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>

namespace kivo {

namespace {

QColor expiredColour() { return tokens::serverChange().expired; }
QColor normalColour() { return tokens::serverChange().normal; }

QString count(qint64 n) { return QString::number(n) + QStringLiteral(" 个"); }

// One bold item of the row under the lines: its icon, its label and the value.
QLabel *addItem(QHBoxLayout *row, QWidget *parent, const QString &icon, ThemedIcon::Colour colour,
                ThemedIcon **iconOut = nullptr) {
    auto *mark = new ThemedIcon(icon, tokens::sizes().iconSmall, colour, parent);
    if (iconOut)
        *iconOut = mark;
    row->addWidget(mark, 0, Qt::AlignVCenter);
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(pixelFont(label->font(), tokens::type().body, true));
    row->addWidget(label);
    row->addSpacing(tokens::spacing().xl);
    return label;
}

} // namespace

RenewalServerCard::RenewalServerCard(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("renewalServerCard"));
    m_stack = new QStackedLayout(this);
    m_missing = new QLabel(QStringLiteral("无法获取服务器信息"), this);
    m_missing->setAlignment(Qt::AlignCenter);
    m_missing->setMinimumHeight(tokens::spacing().xxxl * 2);
    m_stack->addWidget(m_missing);

    m_card = new ResourceLinesCard(QStringLiteral("服务器信息"), QString(), false, this);
    auto *row = new QHBoxLayout;
    row->setSpacing(tokens::spacing().xs);
    m_expiry = addItem(row, m_card, QStringLiteral("calendar_today"), &ThemeHelper::iconColor);
    m_cycle = addItem(row, m_card, QStringLiteral("repeat"), &ThemeHelper::iconColor);
    m_state = addItem(row, m_card, QStringLiteral("check_circle"), &normalColour, &m_stateIcon);
    row->addStretch();
    m_card->body()->addSpacing(tokens::spacing().s);
    m_card->body()->addLayout(row);
    m_stack->addWidget(m_card);
}

bool RenewalServerCard::showsServer() const { return m_stack->currentWidget() == m_card; }

QString RenewalServerCard::expiryText(const QDateTime &expireTime) {
    if (!expireTime.isValid())
        return QStringLiteral("--");
    return expireTime.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void RenewalServerCard::setServer(const cloud::CloudServerConstPtr &server) {
    if (!server) {
        m_stack->setCurrentWidget(m_missing);
        return;
    }
    m_card->setLines({{QStringLiteral("服务器名称"), server->name},
                      {QStringLiteral("处理器"), server->node.name},
                      {QStringLiteral("CPU核心"), QString::number(server->cpu / 100) + QStringLiteral(" 核")},
                      {QStringLiteral("运行内存"), FileSizeFormatter::formatMB(server->memory)},
                      {QStringLiteral("储存空间"), FileSizeFormatter::formatMB(server->disk)},
                      {QStringLiteral("端口限制"), count(server->allocationLimit)},
                      {QStringLiteral("备份限制"), count(server->backupLimit)},
                      {QStringLiteral("数据库限制"), count(server->databaseLimit)}});
    m_expiry->setText(QStringLiteral("到期时间: ") + expiryText(server->expireTime));
    m_cycle->setText(QStringLiteral("扣费周期: ") + server->cycleName);
    const bool expired = server->state == QLatin1String("expire");
    m_state->setText(QStringLiteral("当前状态: ") + (expired ? QStringLiteral("已过期") : QStringLiteral("正常")));
    m_stateIcon->setName(expired ? QStringLiteral("warning") : QStringLiteral("check_circle"));
    m_stateIcon->setColour(expired ? &expiredColour : &normalColour);
    m_stack->setCurrentWidget(m_card);
}

} // namespace kivo
