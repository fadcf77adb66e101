#include "cloud_catalogue.h"
#include "dev_context.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QLinearGradient>
#include <QPainter>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace kivo::dev::cloud {

namespace {

// Sizes by the kind of picture the name starts with: game covers, egg and mod-pack banners, author avatars.
QSize pictureSize(const QString &name) {
    if (name.startsWith(QLatin1String("nest-")))
        return {268, 380};
    if (name.startsWith(QLatin1String("author-")))
        return {64, 64};
    return {600, 332};
}

// A small generated picture: a diagonal gradient and a few shapes whose colours follow from the name, so each
// picture is distinct and the same on every start. Shapes only: a headless server has no fonts to draw text.
QByteArray picturePng(const QString &name) {
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5);
    const auto byte = [&hash](int i) { return int(quint8(hash.at(i % hash.size()))); };
    const QSize size = pictureSize(name);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv(byte(0) * 359 / 255, 150, 210));
    gradient.setColorAt(1, QColor::fromHsv(byte(1) * 359 / 255, 200, 110));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        painter.setBrush(QColor::fromHsv(byte(2 + i) * 359 / 255, 120, 240, 110));
        const int side = size.width() / 6 + byte(7 + i) % (size.width() / 3 + 1);
        const QRect box(byte(12 + i) * size.width() / 255 - side / 2, byte(3 + i) * size.height() / 255 - side / 2,
                        side, side);
        if (i % 2)
            painter.drawEllipse(box);
        else
            painter.drawRoundedRect(box, side / 6.0, side / 6.0);
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString lastSegment(const RecordedRequest &request, const QString &prefix) { return request.path.mid(prefix.size()); }

} // namespace

// The catalogue of cloud servers: games with their pictures, deployment packages, processor nodes, server packages
// per node and game, and purchase cycles. Pictures and downloads are served by this server over loopback http.
KIVO_DEV_ROUTES(cloud_catalogue) {
    auto &server = context.server;
    auto pictures = std::make_shared<QHash<QString, QByteArray>>();

    server.setHandler("GET", "/cloudPicture/*", [pictures](const RecordedRequest &request) {
        const QString name = lastSegment(request, QStringLiteral("/cloudPicture/")).section('.', 0, 0);
        if (name.isEmpty() || name.contains(QLatin1Char('/')))
            return FakeReply::raw("not found", 404);
        auto cached = pictures->constFind(name);
        if (cached == pictures->cend())
            cached = pictures->insert(name, picturePng(name));
        return FakeReply::raw(*cached, 200, "image/png");
    });

    // A mod pack's client and server files: a small stand-in archive.
    server.setHandler("GET", "/cloudDownload/*", [](const RecordedRequest &request) {
        const QString name = lastSegment(request, QStringLiteral("/cloudDownload/"));
        if (!findModPack(name.section(QStringLiteral("-client"), 0, 0).section(QStringLiteral("-server"), 0, 0)))
            return FakeReply::raw("not found", 404);
        FakeReply reply =
            FakeReply::raw(QByteArrayLiteral("PK\x05\x06") + QByteArray(18, '\0'), 200, "application/zip");
        reply.headers.append({"Content-Disposition", "attachment; filename=\"" + name.toUtf8() + '"'});
        return reply;
    });

    server.setHandler("GET", "/nests/getGames", context.signedIn([&server](const RecordedRequest &, const QString &) {
        QJsonArray list;
        for (const DemoGame &game : games())
            list.append(gameJson(game, server.baseUrl()));
        return FakeReply::ok(list);
    }));

    server.setHandler("GET", "/eggs/getEggs/*",
                      context.signedIn([&server](const RecordedRequest &request, const QString &) {
                          const QString nest = lastSegment(request, QStringLiteral("/eggs/getEggs/"));
                          QJsonArray list;
                          for (const DemoEgg &egg : eggs())
                              if (QString::number(egg.nestId) == nest)
                                  list.append(eggJson(egg, server.baseUrl()));
                          return FakeReply::ok(list);
                      }));

    server.setHandler("GET", "/nodes/getNodes", context.signedIn([](const RecordedRequest &request, const QString &) {
        const bool upgrade = request.query.queryItemValue("isUpgrade") == QLatin1String("true");
        QJsonArray list;
        for (const DemoNode &node : nodes())
            if (upgrade ? node.forUpgrade : node.forPurchase)
                list.append(nodeJson(node));
        return FakeReply::ok(list);
    }));

    server.setHandler("GET", "/cloudServerPackage/getPackages",
                      context.signedIn([](const RecordedRequest &request, const QString &) {
                          const QString node = request.query.queryItemValue("nodeId");
                          const QString nest = request.query.queryItemValue("nestId");
                          QJsonArray list;
                          for (const DemoPackage &package : packages())
                              if (QString::number(package.nodeId) == node && QString::number(package.nestId) == nest)
                                  list.append(packageJson(package));
                          return FakeReply::ok(list);
                      }));

    server.setHandler("GET", "/cloudServerCycle/getCycleList",
                      context.signedIn([](const RecordedRequest &, const QString &) {
                          QJsonArray list;
                          for (const DemoCycle &cycle : cycles())
                              list.append(cycleJson(cycle));
                          return FakeReply::ok(list);
                      }));
}

} // namespace kivo::dev::cloud
