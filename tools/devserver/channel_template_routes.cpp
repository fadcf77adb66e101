#include "channel_templates.h"
#include "dev_context.h"

#include <QJsonObject>
#include <QRandomGenerator>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace kivo::dev {

namespace {

struct DemoTemplate {
    const char *id;
    const char *name;
    const char *color;
    const char *glyph;
    // Groups as "name:channel/type,channel/type".
    QStringList groups;
};

const QList<DemoTemplate> &templates() {
    static const QList<DemoTemplate> list{
        {"t1", "基础", "#5B7FFF", "基", {"文字频道:综合/text,公告/text", "语音频道:开黑/voice"}},
        {"t2", "游戏开黑", "#E67E22", "游", {"游戏:找队友/text,攻略/text", "语音:一号房/voice,二号房/voice"}},
        {"t3", "学习小组", "#16A085", "学", {"学习:打卡/text,资料/text", "自习室:安静自习/voice"}},
        {"t4", "好友闲聊", "#9B59B6", "聊", {"闲聊:大厅/text,表情包/text"}},
        {"t5", "创作社区", "#C0392B", "创", {"作品:展示/text,求助/text", "空组:"}},
    };
    return list;
}

QByteArray picture(const DemoTemplate &t) {
    return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='96' height='96'>"
                          "<rect width='96' height='96' rx='18' fill='%1'/>"
                          "<text x='48' y='62' font-size='44' text-anchor='middle' fill='#FFFFFF'>%2</text></svg>")
        .arg(QLatin1String(t.color), QString::fromUtf8(t.glyph))
        .toUtf8();
}

const QStringList kNicknames{QStringLiteral("星河开黑团"), QStringLiteral("午夜电竞社"), QStringLiteral("快乐方块屋"),
                             QStringLiteral("周末联机队"), QStringLiteral("像素冒险家")};

} // namespace

QJsonArray demoChannelTemplates(const QString &base) {
    QJsonArray list;
    for (const DemoTemplate &t : templates()) {
        QJsonArray groups;
        int g = 0;
        for (const QString &spec : t.groups) {
            const QString groupId = QStringLiteral("%1-g%2").arg(QLatin1String(t.id)).arg(++g);
            QJsonArray sons;
            int c = 0;
            for (const QString &channel : spec.section(QLatin1Char(':'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
                sons.append(QJsonObject{{"id", QStringLiteral("%1-c%2").arg(groupId).arg(++c)},
                                        {"templateGroupId", groupId},
                                        {"name", channel.section(QLatin1Char('/'), 0, 0)},
                                        {"type", channel.section(QLatin1Char('/'), 1, 1)}});
            groups.append(QJsonObject{{"id", groupId},
                                      {"templateId", QLatin1String(t.id)},
                                      {"name", spec.section(QLatin1Char(':'), 0, 0)},
                                      {"channelTemplateSons", sons}});
        }
        list.append(QJsonObject{{"id", QLatin1String(t.id)},
                                {"name", QString::fromUtf8(t.name)},
                                {"icon", base + QStringLiteral("/templatePicture/%1.svg").arg(QLatin1String(t.id))},
                                {"channelTemplateGroups", groups}});
    }
    return list;
}

} // namespace kivo::dev

// The templates a new server starts from, their pictures and the random names offered for it.
KIVO_DEV_ROUTES(channel_template) {
    auto &server = context.server;
    server.setHandler("GET", "/channelTemplate/getTemplate",
                      context.signedIn([&server](const RecordedRequest &, const QString &) {
                          return FakeReply::ok(kivo::dev::demoChannelTemplates(server.baseUrl()));
                      }));
    server.setHandler("GET", "/templatePicture/*", [](const RecordedRequest &request) {
        const QString id = request.path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
        for (const auto &t : kivo::dev::templates())
            if (id == QLatin1String(t.id))
                return FakeReply::raw(kivo::dev::picture(t), 200, "image/svg+xml");
        return FakeReply::raw("not found", 404);
    });
    server.setHandler("GET", "/sysRandomNickname/getRandomNickname",
                      context.signedIn([](const RecordedRequest &, const QString &) {
                          const auto &names = kivo::dev::kNicknames;
                          return FakeReply::ok(names.at(QRandomGenerator::global()->bounded(int(names.size()))));
                      }));
}
