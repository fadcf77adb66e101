#include "fake_api_server.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/captcha/captcha_api.h"
#include "captcha/block_puzzle_captcha.h"
#include "controls/text_button.h"
#include "overlay/overlay_host.h"
#include "services/api_service.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace kivo;
using namespace kivo::test;

namespace {

QString pngBase64(const QSize &size, const QColor &color) {
    return QString::fromLatin1(pngBytes(size, color).toBase64());
}

QJsonObject puzzle(const QString &token) {
    return {{"originalImageBase64", pngBase64({400, 200}, Qt::darkCyan)},
            {"jigsawImageBase64", pngBase64({60, 200}, Qt::yellow)},
            {"token", token}};
}

// Long enough that the result line can be seen, short enough for a quick run.
const BlockPuzzleCaptcha::Timings kFast{0, 600, 300};

} // namespace

class TestBlockPuzzleCaptcha : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<ApiService> service;
    std::unique_ptr<CaptchaApi> api;
    std::unique_ptr<RecordingToasts> toasts;
    int puzzlesServed = 0;

    // Each puzzle gets its own token: t1, t2, ...
    void servePuzzles() {
        server->setHandler("GET", "/captcha/get", [this](const RecordedRequest &) {
            return FakeReply::ok(puzzle(QStringLiteral("t%1").arg(++puzzlesServed)));
        });
    }

    std::unique_ptr<BlockPuzzleCaptcha> makeCaptcha() {
        auto captcha = std::make_unique<BlockPuzzleCaptcha>(*api);
        captcha->setTimings(kFast);
        captcha->show();
        return captcha;
    }

    static QWidget *slider(QWidget *captcha) { return captcha->findChild<QWidget *>("captchaSlider"); }

    static QPoint handleCentre(BlockPuzzleCaptcha *captcha) {
        return QPoint(int(captcha->handlePosition() + BlockPuzzleCaptcha::kHandleSize / 2), 22);
    }

    // Drags the handle by dx and releases it.
    static void drag(BlockPuzzleCaptcha *captcha, int dx, bool release = true) {
        QWidget *track = slider(captcha);
        const QPoint start = handleCentre(captcha);
        QTest::mousePress(track, Qt::LeftButton, {}, start);
        QTest::mouseMove(track, start + QPoint(dx / 2, 0));
        QTest::mouseMove(track, start + QPoint(dx, 0));
        if (release)
            QTest::mouseRelease(track, Qt::LeftButton, {}, start + QPoint(dx, 0));
    }

    static QJsonObject sentPoint(const RecordedRequest &request) {
        return QJsonDocument::fromJson(request.json()["pointJson"].toString().toUtf8()).object();
    }

private slots:
    void init() {
        server = std::make_unique<FakeApiServer>();
        QVERIFY(server->listen());
        service = std::make_unique<ApiService>(server->baseUrl());
        api = std::make_unique<CaptchaApi>(*service);
        toasts = std::make_unique<RecordingToasts>();
        puzzlesServed = 0;
        servePuzzles();
    }
    void cleanup() {
        toasts.reset();
        api.reset();
        service.reset();
        server.reset();
    }

    void opensWithTheServersPuzzle() {
        auto captcha = makeCaptcha();
        QTRY_COMPARE(captcha->token(), QStringLiteral("t1"));
        QCOMPARE(captcha->backgroundImage().size(), QSize(400, 200));
        QCOMPARE(captcha->pieceImage().size(), QSize(60, 200));
        QCOMPARE(server->lastRequest("/captcha/get")->query.toString(), QStringLiteral("captchaType=blockPuzzle"));
        QCOMPARE(captcha->handleColor(), QColor(Qt::white));
        QCOMPARE(captcha->handleIcon(), BlockPuzzleCaptcha::HandleIcon::arrow);
    }

    void dragIsClampedToTheTrack_data() {
        QTest::addColumn<int>("dx");
        QTest::addColumn<double>("handle");
        QTest::addColumn<double>("piece");
        QTest::newRow("past the left end") << -120 << 0.0 << 0.0;
        QTest::newRow("middle") << 71 << 71.0 << 68.0;
        QTest::newRow("right end exactly") << 355 << 355.0 << 340.0;
        QTest::newRow("past the right end") << 900 << 355.0 << 340.0;
    }
    void dragIsClampedToTheTrack() {
        QFETCH(int, dx);
        QFETCH(double, handle);
        QFETCH(double, piece);
        auto captcha = makeCaptcha();
        QTRY_VERIFY(!captcha->token().isEmpty());
        drag(captcha.get(), dx, false);
        QCOMPARE(captcha->handlePosition(), handle);
        QCOMPARE(captcha->pieceX(), piece);
        // A moved handle takes the secondary colour; one at the start stays white.
        QCOMPARE(captcha->handleColor() == QColor(Qt::white), piece == 0.0);
    }

    void dragFromBesideTheHandleMovesNothing() {
        auto captcha = makeCaptcha();
        QTRY_VERIFY(!captcha->token().isEmpty());
        QTest::mousePress(slider(captcha.get()), Qt::LeftButton, {}, QPoint(200, 22));
        QTest::mouseMove(slider(captcha.get()), QPoint(300, 22));
        QTest::mouseRelease(slider(captcha.get()), Qt::LeftButton, {}, QPoint(300, 22));
        QCOMPARE(captcha->pieceX(), 0.0);
        QVERIFY(!captcha->isLocked());
    }

    void releaseWithoutMovingStillChecksAtZero() {
        server->setReply("POST", "/captcha/check", FakeReply::ok(QJsonObject{{"result", false}}));
        auto captcha = makeCaptcha();
        QTRY_COMPARE(captcha->token(), QStringLiteral("t1"));
        drag(captcha.get(), 0);
        QTRY_COMPARE(server->requestCount("/captcha/check"), 1);
        const auto request = *server->lastRequest("/captcha/check");
        QCOMPARE(request.json()["token"].toString(), QStringLiteral("t1"));
        QCOMPARE(request.json()["captchaType"].toString(), QStringLiteral("blockPuzzle"));
        QCOMPARE(sentPoint(request), (QJsonObject{{"x", 0}, {"y", 5}}));
    }

    void sendsWhereThePieceWasDropped() {
        server->setReply("POST", "/captcha/check", FakeReply::ok(QJsonObject{{"result", false}}));
        auto captcha = makeCaptcha();
        QTRY_VERIFY(!captcha->token().isEmpty());
        drag(captcha.get(), 142);
        QTRY_COMPARE(server->requestCount("/captcha/check"), 1);
        QCOMPARE(sentPoint(*server->lastRequest("/captcha/check"))["x"].toDouble(), 136.0);
    }

    void lockedWhileTheCheckRuns() {
        server->setReply("POST", "/captcha/check", FakeReply::silence());
        auto captcha = makeCaptcha();
        QTRY_VERIFY(!captcha->token().isEmpty());
        drag(captcha.get(), 100);
        QTRY_VERIFY(captcha->isLocked());
        QTRY_COMPARE(server->requestCount("/captcha/check"), 1);
        // Red with a cross while the answer is awaited; the handle does not move.
        QCOMPARE(captcha->handleIcon(), BlockPuzzleCaptcha::HandleIcon::cross);
        const double before = captcha->pieceX();
        drag(captcha.get(), 120);
        QCOMPARE(captcha->pieceX(), before);
        QCOMPARE(server->requestCount("/captcha/check"), 1);
    }

    void everythingButBooleanTrueFailsAndLoadsANewPuzzle_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("result false") << FakeReply::ok(QJsonObject{{"result", false}});
        QTest::newRow("result as text") << FakeReply::ok(QJsonObject{{"result", "true"}});
        QTest::newRow("no result") << FakeReply::ok(QJsonObject{{"repMsg", "ok"}});
        QTest::newRow("no map") << FakeReply::ok();
        QTest::newRow("refused") << FakeReply::fail(500, "验证码已失效");
        QTest::newRow("broken reply") << FakeReply::raw("<html>", 502);
    }
    void everythingButBooleanTrueFailsAndLoadsANewPuzzle() {
        QFETCH(FakeReply, reply);
        server->setReply("POST", "/captcha/check", reply);
        auto captcha = makeCaptcha();
        QSignalSpy succeeded(captcha.get(), &BlockPuzzleCaptcha::succeeded);
        QTRY_COMPARE(captcha->token(), QStringLiteral("t1"));
        drag(captcha.get(), 150);
        QTRY_VERIFY(captcha->isResultVisible());
        QVERIFY(!captcha->isResultSuccess());
        QCOMPARE(captcha->handleIcon(), BlockPuzzleCaptcha::HandleIcon::cross);
        // The red line runs back, then a new puzzle arrives with the handle at the start.
        QTRY_COMPARE(captcha->token(), QStringLiteral("t2"));
        QTRY_VERIFY(!captcha->isLocked());
        QVERIFY(!captcha->isResultVisible());
        QCOMPARE(captcha->pieceX(), 0.0);
        QCOMPARE(captcha->handleColor(), QColor(Qt::white));
        QCOMPARE(succeeded.count(), 0);
        // Draggable again.
        drag(captcha.get(), 30, false);
        QVERIFY(captcha->pieceX() > 0);
    }

    void failedPuzzleRequestStillLetsTheUserTry() {
        server->setReply("GET", "/captcha/get", FakeReply::fail(500, "验证码服务繁忙"));
        server->setReply("POST", "/captcha/check", FakeReply::ok(QJsonObject{{"result", false}}));
        auto captcha = makeCaptcha();
        QTRY_VERIFY(captcha->token().startsWith("mockToken"));
        QCOMPARE(toasts->texts(ToastType::error), QStringList{"验证码服务繁忙"});
        QVERIFY(captcha->backgroundImage().isNull());
        QVERIFY(captcha->pieceImage().isNull());
        const QImage shot = captcha->findChild<QWidget *>("captchaPicture")->grab().toImage();
        QVERIFY(!shot.isNull());
        drag(captcha.get(), 60);
        QTRY_COMPARE(server->requestCount("/captcha/check"), 1);
        QTRY_COMPARE(server->requestCount("/captcha/get"), 2);
    }

    // A puzzle that did not load says so with "重试" rather than "加载中..." for ever; "重试" brings a puzzle.
    void failedPuzzleOffersRetry() {
        server->setReply("GET", "/captcha/get", FakeReply::fail(500, "验证码服务繁忙"));
        auto captcha = makeCaptcha();
        auto *retry = captcha->findChild<TextButton *>("captchaRetry");
        QVERIFY(retry);
        QTRY_VERIFY(retry->isVisible());
        servePuzzles();
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_VERIFY(!captcha->backgroundImage().isNull());
        QVERIFY(!retry->isVisible());
        QCOMPARE(server->requestCount("/captcha/get"), 2);
    }

    void undecodablePicturesAreNotShown() {
        server->setReply(
            "GET", "/captcha/get",
            FakeReply::ok(QJsonObject{{"originalImageBase64", "@@not base64@@"},
                                      {"jigsawImageBase64", QString::fromLatin1(QByteArray("text").toBase64())},
                                      {"token", "t9"}}));
        auto captcha = makeCaptcha();
        QTRY_COMPARE(captcha->token(), QStringLiteral("t9"));
        QVERIFY(captcha->backgroundImage().isNull());
        QVERIFY(captcha->pieceImage().isNull());
    }

    void passHandsOverTheSolvedTokenOnce() {
        server->setReply("POST", "/captcha/check", FakeReply::ok(QJsonObject{{"result", true}}));
        auto captcha = makeCaptcha();
        QSignalSpy succeeded(captcha.get(), &BlockPuzzleCaptcha::succeeded);
        QTRY_COMPARE(captcha->token(), QStringLiteral("t1"));
        drag(captcha.get(), 200);
        QTRY_VERIFY(captcha->isResultVisible());
        QVERIFY(captcha->isResultSuccess());
        QCOMPARE(captcha->handleIcon(), BlockPuzzleCaptcha::HandleIcon::tick);
        QTRY_COMPARE(succeeded.count(), 1);
        QCOMPARE(succeeded.first().first().toString(), QStringLiteral("t1"));
        QVERIFY(!captcha->isResultVisible());
        // Still locked: nothing more to drag, no new puzzle, no second pass.
        drag(captcha.get(), 20);
        QCOMPARE(succeeded.count(), 1);
        QCOMPARE(server->requestCount("/captcha/get"), 1);
    }

    void refreshLoadsANewPuzzle() {
        auto captcha = makeCaptcha();
        QTRY_COMPARE(captcha->token(), QStringLiteral("t1"));
        drag(captcha.get(), 40, false);
        QTest::mouseRelease(slider(captcha.get()), Qt::LeftButton);
        QTest::mouseClick(captcha->findChild<QToolButton *>("captchaRefresh"), Qt::LeftButton);
        QTRY_COMPARE(captcha->token(), QStringLiteral("t2"));
        QCOMPARE(captcha->pieceX(), 0.0);
    }

    void refreshDuringACheckStartsOver() {
        // The first check never answers; the next one passes.
        int checks = 0;
        server->setHandler("POST", "/captcha/check", [&checks](const RecordedRequest &) {
            return ++checks == 1 ? FakeReply::silence() : FakeReply::ok(QJsonObject{{"result", true}});
        });
        auto captcha = makeCaptcha();
        QSignalSpy succeeded(captcha.get(), &BlockPuzzleCaptcha::succeeded);
        QTRY_COMPARE(captcha->token(), QStringLiteral("t1"));
        drag(captcha.get(), 100);
        QTRY_COMPARE(server->requestCount("/captcha/check"), 1);
        QVERIFY(captcha->isLocked());
        QTest::mouseClick(captcha->findChild<QToolButton *>("captchaRefresh"), Qt::LeftButton);
        QTRY_COMPARE(captcha->token(), QStringLiteral("t2"));
        QVERIFY(!captcha->isLocked());
        drag(captcha.get(), 100);
        QTRY_COMPARE(succeeded.count(), 1);
        QCOMPARE(succeeded.first().first().toString(), QStringLiteral("t2"));
        QCOMPARE(server->lastRequest("/captcha/check")->json()["token"].toString(), QStringLiteral("t2"));
    }

    void nothingToDragWhileTheNextPuzzleLoads() {
        server->setHandler("GET", "/captcha/get", [this](const RecordedRequest &) {
            return ++puzzlesServed == 1 ? FakeReply::ok(puzzle(QStringLiteral("t1"))) : FakeReply::silence();
        });
        auto captcha = makeCaptcha();
        QTRY_COMPARE(captcha->token(), QStringLiteral("t1"));
        QTest::mouseClick(captcha->findChild<QToolButton *>("captchaRefresh"), Qt::LeftButton);
        QTRY_COMPARE(server->requestCount("/captcha/get"), 2);
        QVERIFY(captcha->token().isEmpty());
        drag(captcha.get(), 100);
        QCoreApplication::processEvents();
        QCOMPARE(captcha->pieceX(), 0.0);
        QVERIFY(!captcha->isLocked());
        QCOMPARE(server->requestCount("/captcha/check"), 0);
    }

    void mappedPositionAndRoundedEnd_data() {
        QTest::addColumn<double>("pieceX");
        QTest::addColumn<double>("handle");
        QTest::addColumn<bool>("rounded");
        QTest::newRow("start") << 0.0 << 0.0 << false;
        QTest::newRow("half") << 170.0 << 177.5 << false;
        QTest::newRow("just before the last 5 %") << 322.79 << 322.79 / 340 * 355 << false;
        QTest::newRow("last 5 %") << 323.0 << 337.25 << true;
        QTest::newRow("end") << 340.0 << 355.0 << true;
    }
    void mappedPositionAndRoundedEnd() {
        QFETCH(double, pieceX);
        QFETCH(double, handle);
        QFETCH(bool, rounded);
        QCOMPARE(BlockPuzzleCaptcha::calculateMappedPosition(pieceX), handle);
        QCOMPARE(BlockPuzzleCaptcha::fillHasRoundedEnd(handle), rounded);
    }

    void dialogPassesOnceThenCloses() {
        QWidget window;
        window.resize(1280, 720);
        auto *host = new OverlayHost(&window);
        window.show();

        // The first drop misses and the second puzzle is solved: only its token comes back.
        int checks = 0;
        server->setHandler("POST", "/captcha/check", [&checks](const RecordedRequest &) {
            return FakeReply::ok(QJsonObject{{"result", ++checks == 2}});
        });
        QStringList tokens;
        QList<bool> closed;
        QPointer<BlockPuzzleCaptcha> captcha = showBlockPuzzleCaptcha(
            &window, [&](const QString &token) { tokens.append(token); }, [&](bool passed) { closed.append(passed); },
            *api);
        captcha->setTimings(kFast);
        QVERIFY(host->isAncestorOf(captcha));
        QTRY_COMPARE(captcha->token(), QStringLiteral("t1"));
        drag(captcha, 80);
        QTRY_COMPARE(captcha->token(), QStringLiteral("t2"));
        QTRY_VERIFY(!captcha->isLocked());
        drag(captcha, 90);
        QTRY_VERIFY(!captcha);
        QCOMPARE(tokens, QStringList{"t2"});
        QCOMPARE(closed, QList<bool>{true});
        QVERIFY(!window.findChild<QWidget *>("blockPuzzleCaptchaDialog"));
    }

    void closingTheDialogCallsNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("close button") << "button";
        QTest::newRow("click outside") << "outside";
        QTest::newRow("escape") << "escape";
    }
    void closingTheDialogCallsNothing() {
        QFETCH(QString, how);
        QWidget window;
        window.resize(1280, 720);
        new OverlayHost(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int successes = 0;
        QList<bool> closed;
        QPointer<BlockPuzzleCaptcha> captcha = showBlockPuzzleCaptcha(
            &window, [&](const QString &) { ++successes; }, [&](bool passed) { closed.append(passed); }, *api);
        auto *dialog = window.findChild<QWidget *>("blockPuzzleCaptchaDialog");
        QVERIFY(dialog);
        if (how == "button")
            QTest::mouseClick(captcha->findChild<QToolButton *>("captchaClose"), Qt::LeftButton);
        else if (how == "outside")
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!captcha);
        QCOMPARE(successes, 0);
        QCOMPARE(closed, QList<bool>{false});
    }

    // For review by eye: build/.../screenshots/captcha_*.png.
    void screenshots() {
        server->setReply("POST", "/captcha/check", FakeReply::silence());
        auto captcha = makeCaptcha();
        QTRY_VERIFY(!captcha->token().isEmpty());
        QDir().mkpath(QDir::current().filePath("screenshots"));
        QVERIFY(captcha->grab().save(QDir::current().filePath("screenshots/captcha_idle.png")));
        drag(captcha.get(), 150, false);
        QVERIFY(captcha->grab().save(QDir::current().filePath("screenshots/captcha_dragging.png")));
        QTest::mouseRelease(slider(captcha.get()), Qt::LeftButton, {}, handleCentre(captcha.get()));
        QTRY_VERIFY(captcha->isLocked());
        QVERIFY(captcha->grab().save(QDir::current().filePath("screenshots/captcha_checking.png")));
    }

    void clickOnTheCardKeepsTheDialog() {
        QWidget window;
        window.resize(1280, 720);
        new OverlayHost(&window);
        window.show();
        QPointer<BlockPuzzleCaptcha> captcha = showBlockPuzzleCaptcha(
            &window, [](const QString &) {}, {}, *api);
        auto *dialog = window.findChild<QWidget *>("blockPuzzleCaptchaDialog");
        QTest::mouseClick(dialog, Qt::LeftButton, {}, captcha->mapTo(dialog, captcha->rect().center()));
        QVERIFY(captcha);
        delete dialog;
    }
};

KIVO_TEST(TestBlockPuzzleCaptcha)
#include "test_block_puzzle_captcha.moc"
