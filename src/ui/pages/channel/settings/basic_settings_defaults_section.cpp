#include "pages/channel/settings/basic_settings_defaults_section.h"

#include "controls/dropdown_field.h"
#include "pages/channel/settings/settings_form_parts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kivo {

BasicSettingsDefaultsSection::BasicSettingsDefaultsSection(Callbacks callbacks, QWidget *parent) : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(SettingsFormParts::heading(QStringLiteral("频道默认设定"), this));
    const auto addRow = [&](const QString &label, const QString &explanation, DropdownField *field) {
        auto *row = new QHBoxLayout;
        row->setSpacing(24);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(4);
        texts->addWidget(SettingsFormParts::label(label, this));
        texts->addWidget(SettingsFormParts::subtitle(explanation, this));
        row->addLayout(texts, 1);
        field->setFixedWidth(280);
        row->addWidget(field, 0, Qt::AlignVCenter);
        column->addLayout(row);
    };
    m_defaultChannel = new DropdownField(QString(), {}, true, 48, this);
    m_welcomeChannel = new DropdownField(QString(), {}, true, 48, this);
    m_notice = new DropdownField(
        kNoticeAll, {{QStringLiteral("所有消息"), kNoticeAll}, {QStringLiteral("仅被@提醒"), QStringLiteral("at")}},
        true, 48, this);
    addRow(QStringLiteral("默认文字频道"), QStringLiteral("所有文字频道的邀请链接，都会进入默认文字频道"),
           m_defaultChannel);
    addRow(QStringLiteral("欢迎通知频道"), QStringLiteral("当有人加入服务器时，该频道会发送一条欢迎信息。"),
           m_welcomeChannel);
    addRow(QStringLiteral("默认通知设定"),
           QStringLiteral("这将决定新加入的没有设置过通知设定的用户，是否会收到服务器上的每一条信息的通知"), m_notice);
    connect(m_defaultChannel, &DropdownField::changed, this, callbacks.defaultChannel);
    connect(m_welcomeChannel, &DropdownField::changed, this, callbacks.welcomeChannel);
    connect(m_notice, &DropdownField::changed, this, callbacks.notice);
}

void BasicSettingsDefaultsSection::setChannels(const QList<ChannelSonListItem> &channels) {
    QList<DropdownItem> items;
    for (const auto &c : channels)
        items.append({c.name, c.id});
    m_defaultChannel->setItems(items);
    m_welcomeChannel->setItems(items);
}

} // namespace kivo
