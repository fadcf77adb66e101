#include "cloud_server/server_manage/game_settings/config_input_rules.h"

namespace kivo {

ConfigInputRules::ConfigInputRules(const std::optional<cloud::GameConfigRules> &rules, QString title)
    : m_rules(rules), m_title(std::move(title)) {
    if (!m_rules)
        return;
    if (m_rules->url)
        m_url = QRegularExpression(*m_rules->url);
    if (m_rules->regex)
        m_regex = QRegularExpression(*m_rules->regex);
}

std::optional<QString> ConfigInputRules::check(const QString &text) const {
    if (!m_rules)
        return std::nullopt;
    const cloud::GameConfigRules &rules = *m_rules;
    std::optional<QString> message;
    if (rules.required == true && text.isEmpty())
        message = m_title + QStringLiteral("不能为空");
    if (text.isEmpty())
        return message;
    if (rules.integer == true) {
        bool ok = false;
        const qint64 number = text.toLongLong(&ok);
        // The whole text is the number: no spaces around it.
        if (!ok || text.trimmed() != text) {
            message = QStringLiteral("请输入有效的整数");
        } else {
            if (rules.max_value && number > *rules.max_value)
                message = QStringLiteral("最大值为") + QString::number(*rules.max_value);
            if (rules.min_value && number < *rules.min_value)
                message = QStringLiteral("最小值为") + QString::number(*rules.min_value);
        }
    }
    if (m_url && !m_url->isValid())
        message = QStringLiteral("格式不正确");
    else if (m_url && !m_url->match(text).hasMatch())
        message = QStringLiteral("请输入有效的URL");
    if (m_regex && (!m_regex->isValid() || !m_regex->match(text).hasMatch()))
        message = QStringLiteral("格式不正确");
    return message;
}

} // namespace kivo
