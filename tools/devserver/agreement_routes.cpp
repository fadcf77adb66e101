#include "dev_context.h"

#include <QJsonObject>
#include <QMap>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

QString rules(const QString &subject) {
    QString html =
        QStringLiteral("<h2>%1</h2><p>欢迎使用柯沃开黑云服务器。请在使用前仔细阅读以下条款。</p>").arg(subject);
    for (int i = 1; i <= 8; ++i)
        html += QStringLiteral("<h3>第%1条</h3><p>本条款说明%2的相关规则，<strong>用户应遵守</strong>平台的"
                               "使用规范。</p><ul><li>规则说明一</li><li>规则说明二</li></ul>")
                    .arg(i)
                    .arg(subject);
    return html;
}

} // namespace

KIVO_DEV_ROUTES(agreement) {
    const QMap<QString, QString> titles{{"cloudserver_agreement", QStringLiteral("云服务器服务协议")},
                                        {"cloudserver_feerules", QStringLiteral("云服务器计费规则")},
                                        {"cloudserver_delete", QStringLiteral("云服务器删除说明")},
                                        {"cloudserver_renew", QStringLiteral("云服务器续费说明")},
                                        {"cloudserver_upgradation", QStringLiteral("云服务器升级说明")},
                                        {"cloudserver_autorenew", QStringLiteral("云服务器自动续费协议")}};
    context.server.setHandler("GET", "/sysAgreement/getAgreement/*", [titles](const RecordedRequest &request) {
        const QString key = request.path.section(QLatin1Char('/'), 3);
        if (!titles.contains(key))
            return FakeReply::ok(false);
        const QString title = titles.value(key);
        return FakeReply::ok(QJsonObject{{"title", title}, {"content", rules(title)}});
    });
}
