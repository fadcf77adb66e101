#include "utils/translations.h"

#include <QHash>

namespace kivo {

QString Translations::t(const QString &key) {
    static const QHash<QString, QString> zh{
        {QStringLiteral("输入你感兴趣的频道"), QStringLiteral("输入你感兴趣的频道")},
        {QStringLiteral("推荐频道"), QStringLiteral("推荐频道")},
        {QStringLiteral("确定加入"), QStringLiteral("确定加入")},
        {QStringLiteral("取消"), QStringLiteral("取消")},
        {QStringLiteral("确定"), QStringLiteral("确定")},
    };
    return zh.value(key, key);
}

} // namespace kivo
