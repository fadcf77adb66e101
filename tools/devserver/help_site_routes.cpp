#include "dev_context.h"

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

// The help site's articles are web pages, not API envelopes; each number answers a short page of its own.
QByteArray article(const QString &number) {
    const QString page =
        QStringLiteral("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>帮助文章 %1</title>"
                       "</head><body><h1>帮助文章 %1</h1><p>这是开发服务器上的帮助文章示例页面。</p>"
                       "<ol><li>选择游戏</li><li>选择节点与套餐</li><li>完成支付后等待服务器安装</li></ol>"
                       "</body></html>")
            .arg(number.toHtmlEscaped());
    return page.toUtf8();
}

} // namespace

KIVO_DEV_ROUTES(help_site) {
    context.server.setHandler("GET", "/post/*", [](const RecordedRequest &request) {
        const QString number = request.path.section(QLatin1Char('/'), 2, 2);
        bool isNumber = false;
        number.toInt(&isNumber);
        if (!isNumber)
            return FakeReply::raw("not found", 404);
        return FakeReply::raw(article(number), 200, "text/html; charset=utf-8");
    });
}
