#include "dev_context.h"

#include <QMap>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

// A round medal per badge kind, in the kind's colour with its first character.
QByteArray medalSvg(const QString &colour, const QString &letter) {
    return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64' viewBox='0 0 64 64'>"
                          "<circle cx='32' cy='32' r='30' fill='%1'/><circle cx='32' cy='32' r='22' fill='none' "
                          "stroke='white' stroke-width='3'/><text x='32' y='41' font-size='24' fill='white' "
                          "text-anchor='middle' font-family='sans-serif'>%2</text></svg>")
        .arg(colour, letter)
        .toUtf8();
}

} // namespace

KIVO_DEV_ROUTES(badge) {
    const QMap<QString, QPair<QString, QString>> medals{
        {"b-early", {"#F5A623", QStringLiteral("早")}},
        {"b-host", {"#4A90E2", QStringLiteral("房")}},
        {"b-night", {"#7B61FF", QStringLiteral("夜")}},
    };
    context.server.setHandler("GET", "/badgePicture/*", [medals](const RecordedRequest &request) {
        const QString kind = request.path.section('/', -1).section('.', 0, 0);
        const auto medal = medals.value(kind, {"#8E8E93", QStringLiteral("徽")});
        return FakeReply::raw(medalSvg(medal.first, medal.second), 200, "image/svg+xml");
    });
}
