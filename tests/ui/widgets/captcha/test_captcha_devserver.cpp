#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/captcha/captcha_api.h"
#include "api/user/sms_api.h"
#include "app/overlay_host.h"
#include "services/api_service.h"
#include "widgets/captcha/block_puzzle_captcha.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <cmath>

using namespace kivo;
using namespace kivo::test;

namespace {

// Finds the gap the way a person does: where the piece's picture matches the background best.
// The gap is darkened, so the match is by normalised correlation, which ignores the shading.
int solvePuzzle(const QImage &background, const QImage &piece) {
    const QImage bg = background.convertToFormat(QImage::Format_Grayscale8);
    const QImage pc = piece.convertToFormat(QImage::Format_ARGB32);
    QList<QPoint> mask;
    QList<double> values;
    for (int y = 0; y < pc.height(); ++y)
        for (int x = 0; x < pc.width(); ++x) {
            const QRgb px = pc.pixel(x, y);
            if (qAlpha(px) == 255) {
                mask.append({x, y});
                values.append(qGray(px));
            }
        }
    double mean = 0;
    for (double v : values)
        mean += v;
    mean /= values.size();
    int best = 0;
    double bestScore = -2;
    for (int offset = 0; offset + pc.width() <= bg.width(); ++offset) {
        double bgMean = 0;
        for (const QPoint &p : mask)
            bgMean += bg.constScanLine(p.y())[p.x() + offset];
        bgMean /= mask.size();
        double cross = 0, a2 = 0, b2 = 0;
        for (int i = 0; i < mask.size(); ++i) {
            const double a = values[i] - mean;
            const double b = bg.constScanLine(mask[i].y())[mask[i].x() + offset] - bgMean;
            cross += a * b;
            a2 += a * a;
            b2 += b * b;
        }
        const double score = cross / std::sqrt(a2 * b2 + 1e-9);
        if (score > bestScore) {
            bestScore = score;
            best = offset;
        }
    }
    return best;
}

} // namespace

// The captcha and the SMS code against the real development server, started from the build tree.
class TestCaptchaDevServer : public QObject {
    Q_OBJECT

    QProcess devServer;
    QString origin;
    QString console;

    QString readConsole() {
        console += QString::fromUtf8(devServer.readAllStandardOutput());
        return console;
    }

private slots:
    void initTestCase() {
        const QString program = QCoreApplication::applicationDirPath() + "/../tools/devserver/kivo-devserver";
        if (!QFileInfo::exists(program))
            QSKIP("the development server is not built");
        devServer.start(program, {"--port", "0"});
        QVERIFY(devServer.waitForStarted());
        static const QRegularExpression listening(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)"));
        QTRY_VERIFY_WITH_TIMEOUT(listening.match(readConsole()).hasMatch(), 20000);
        origin = listening.match(console).captured(1);
    }
    void cleanupTestCase() {
        if (devServer.state() != QProcess::NotRunning) {
            devServer.kill();
            devServer.waitForFinished();
        }
    }

    void aMissedPuzzleSendsNoCode() {
        RecordingToasts toasts;
        ApiService api(origin + "/api");
        CaptchaApi captcha(api);
        const auto puzzle = await(captcha.getBlockPuzzleCaptcha());
        QVERIFY(puzzle);
        const QString token = puzzle->value("token").toString();
        QVERIFY(!CaptchaApi::isPassed(await(captcha.checkBlockPuzzleCaptcha({{"x", 0}, {"y", 5}}, token))));
        // One attempt per puzzle, and its token never opens the SMS door.
        SmsApi sms(api);
        QCOMPARE(awaitFailure(sms.sendLoginSms("13800138000", token)), QStringLiteral("请先完成安全验证"));
    }

    void solvedPuzzleGetsACodeOnTheConsole() {
        RecordingToasts toasts;
        ApiService api(origin + "/api");
        QWidget window;
        window.resize(1280, 720);
        new OverlayHost(&window);
        window.show();

        QStringList tokens;
        CaptchaApi captchaApi(api);
        QPointer<BlockPuzzleCaptcha> captcha = showBlockPuzzleCaptcha(
            &window, [&](const QString &token) { tokens.append(token); }, {}, captchaApi);
        captcha->setTimings({0, 300, 100});
        QTRY_VERIFY(!captcha->backgroundImage().isNull());
        QCOMPARE(captcha->backgroundImage().size(), QSize(400, 200));
        QCOMPARE(captcha->pieceImage().size(), QSize(60, 200));
        QDir().mkpath("screenshots");
        window.grab().save("screenshots/captcha_dialog.png");

        // Drag the handle so that the piece lands on the gap.
        const int gap = solvePuzzle(captcha->backgroundImage(), captcha->pieceImage());
        QVERIFY(gap > 0);
        const double handle = gap / BlockPuzzleCaptcha::kPieceTravel * BlockPuzzleCaptcha::kHandleTravel;
        auto *track = captcha->findChild<QWidget *>("captchaSlider");
        const QPoint start(22, 22);
        const QPoint end(22 + qRound(handle), 22);
        QTest::mousePress(track, Qt::LeftButton, {}, start);
        QTest::mouseMove(track, (start + end) / 2);
        QTest::mouseMove(track, end);
        QTest::mouseRelease(track, Qt::LeftButton, {}, end);
        QTRY_VERIFY_WITH_TIMEOUT(!captcha, 10000);
        QCOMPARE(tokens.size(), 1);

        SmsApi sms(api);
        await(sms.sendLoginSms("13900001111", tokens.first()));
        static const QRegularExpression code(QStringLiteral("login code for 13900001111: (\\d{6})"));
        QTRY_VERIFY(code.match(readConsole()).hasMatch());
        // The token was good for one code only.
        QCOMPARE(awaitFailure(sms.sendLoginSms("13900001111", tokens.first())), QStringLiteral("请先完成安全验证"));

        // A new phone number registers with its code.
        const auto signedIn = await(api.post("/user/smsLogin", QJsonObject{{"phone", "13900001111"},
                                                                           {"code", code.match(console).captured(1)}}));
        QCOMPARE(signedIn["user"]["phone"].toString(), QStringLiteral("13900001111"));
        QVERIFY(!signedIn["token"].toString().isEmpty());
    }
};

KIVO_TEST(TestCaptchaDevServer)
#include "test_captcha_devserver.moc"
