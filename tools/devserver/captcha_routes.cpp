#include "captcha_routes.h"
#include "dev_context.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QUuid>
#include <cmath>
#include <cstdio>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

constexpr int kImageWidth = 400;
constexpr int kImageHeight = 200;
constexpr int kPieceWidth = 60;
// A drop this close to the gap passes.
constexpr double kTolerance = 5.0;
constexpr qint64 kPuzzleLifetimeMs = 2 * 60 * 1000;
constexpr qint64 kPassLifetimeMs = 5 * 60 * 1000;

struct Puzzle {
    double gapX = 0;
    QDeadlineTimer expires;
};

struct CaptchaStore {
    QHash<QString, Puzzle> open;           // token -> puzzle waiting for its one check
    QHash<QString, QDeadlineTimer> passed; // token -> until when an SMS request may use it
};

CaptchaStore &store() {
    static CaptchaStore s;
    return s;
}

QString newToken() { return QUuid::createUuid().toString(QUuid::WithoutBraces).remove(QLatin1Char('-')); }

// A landscape with enough texture that the gap has to be found by eye.
QImage drawScene(QRandomGenerator &random) {
    QImage image(kImageWidth, kImageHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const int hue = random.bounded(360);
    QLinearGradient sky(0, 0, 0, kImageHeight);
    sky.setColorAt(0, QColor::fromHsv(hue, 140, 235));
    sky.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 90, 170));
    p.fillRect(image.rect(), sky);

    QRadialGradient sun(random.bounded(60, 340), random.bounded(25, 70), 34);
    sun.setColorAt(0, QColor(255, 250, 220));
    sun.setColorAt(1, QColor(255, 240, 200, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawRect(image.rect());

    for (int i = 0; i < 18; ++i) {
        const QColor c = QColor::fromHsv(random.bounded(360), random.bounded(40, 160), random.bounded(150, 255),
                                         random.bounded(40, 120));
        p.setBrush(c);
        const int r = random.bounded(6, 26);
        p.drawEllipse(QPoint(random.bounded(kImageWidth), random.bounded(kImageHeight)), r, r);
    }

    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath ridge;
        const double base = 95 + layer * 35;
        ridge.moveTo(0, kImageHeight);
        ridge.lineTo(0, base);
        for (int x = 0; x <= kImageWidth; x += 20)
            ridge.lineTo(x, base - random.bounded(10, 55 - layer * 10));
        ridge.lineTo(kImageWidth, kImageHeight);
        ridge.closeSubpath();
        p.setBrush(QColor::fromHsv((hue + 120 + layer * 25) % 360, 120 + layer * 30, 150 - layer * 35));
        p.drawPath(ridge);
    }

    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    for (int i = 0; i < 40; ++i) {
        const QPoint a(random.bounded(kImageWidth), random.bounded(kImageHeight));
        p.drawLine(a, a + QPoint(random.bounded(-30, 30), random.bounded(-12, 12)));
    }
    return image;
}

// A jigsaw piece: a square with a knob on its top and right, inside the 60 px strip.
QPainterPath pieceShape(double left, double top) {
    constexpr double side = 42;
    constexpr double knob = 8;
    QPainterPath square;
    square.addRoundedRect(QRectF(left, top + knob, side, side), 4, 4);
    QPainterPath knobs;
    knobs.addEllipse(QPointF(left + side / 2, top + knob), knob, knob);
    knobs.addEllipse(QPointF(left + side, top + knob + side / 2), knob, knob);
    return square.united(knobs);
}

QString pngBase64(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

struct GeneratedPuzzle {
    QImage background;
    QImage piece;
    double gapX;
};

GeneratedPuzzle generatePuzzle() {
    auto &random = *QRandomGenerator::global();
    const QImage scene = drawScene(random);
    // Far enough from the start that an untouched handle never passes.
    const int gapX = random.bounded(90, kImageWidth - kPieceWidth + 1);
    const int shapeTop = random.bounded(12, kImageHeight - 12 - 58);
    const QPainterPath local = pieceShape(6, shapeTop);

    QImage piece(kPieceWidth, kImageHeight, QImage::Format_ARGB32_Premultiplied);
    piece.fill(Qt::transparent);
    {
        QPainter p(&piece);
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipPath(local);
        p.drawImage(-gapX, 0, scene);
        p.setClipping(false);
        p.strokePath(local, QPen(QColor(255, 255, 255, 210), 1.5));
    }

    QImage background = scene;
    {
        QPainter p(&background);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath gap = local.translated(gapX, 0);
        p.fillPath(gap, QColor(0, 0, 0, 120));
        p.strokePath(gap, QPen(QColor(255, 255, 255, 170), 1.5));
    }
    return {background.convertToFormat(QImage::Format_RGB32), piece.convertToFormat(QImage::Format_ARGB32),
            double(gapX)};
}

void dropExpired(CaptchaStore &s) {
    s.open.removeIf([](const auto &it) { return it.value().expires.hasExpired(); });
    s.passed.removeIf([](const auto &it) { return it.value().hasExpired(); });
}

} // namespace

namespace kivo::dev {

bool consumePassedCaptcha(const QString &token) {
    auto &s = store();
    dropExpired(s);
    return s.passed.remove(token) > 0;
}

} // namespace kivo::dev

KIVO_DEV_ROUTES(captcha) {
    context.server.setHandler("GET", "/captcha/get", [](const RecordedRequest &request) {
        if (request.query.queryItemValue("captchaType") != QLatin1String("blockPuzzle"))
            return FakeReply::fail(500, QStringLiteral("不支持的验证码类型"));
        auto &s = store();
        dropExpired(s);
        const auto puzzle = generatePuzzle();
        const QString token = newToken();
        s.open.insert(token, {puzzle.gapX, QDeadlineTimer(kPuzzleLifetimeMs)});
        return FakeReply::ok(QJsonObject{{"originalImageBase64", pngBase64(puzzle.background)},
                                         {"jigsawImageBase64", pngBase64(puzzle.piece)},
                                         {"token", token}});
    });

    context.server.setHandler("POST", "/captcha/check", [](const RecordedRequest &request) {
        const auto body = request.json().toObject();
        const QString token = body.value("token").toString();
        auto &s = store();
        dropExpired(s);
        // Each puzzle gets one attempt: a wrong drop needs a new picture.
        const auto it = s.open.constFind(token);
        if (it == s.open.cend())
            return FakeReply::ok(QJsonObject{{"result", false}});
        const double gapX = it->gapX;
        s.open.erase(it);
        const auto point = QJsonDocument::fromJson(body.value("pointJson").toString().toUtf8()).object();
        const auto x = point.value("x");
        const bool passed = x.isDouble() && std::abs(x.toDouble() - gapX) <= kTolerance;
        if (passed)
            s.passed.insert(token, QDeadlineTimer(kPassLifetimeMs));
        return FakeReply::ok(QJsonObject{{"result", passed}});
    });
}
