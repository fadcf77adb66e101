#include "painted_text.h"
#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"
#include "ui/pages/friend/session_page_services.h"

#include "app/main_window.h"
#include "overlay/overlay_host.h"
#include "pages/chat/widgets/chat_edit.h"
#include "pages/chat/widgets/chat_history_list.h"
#include "pages/chat/widgets/chat_widget.h"
#include "pages/chat/widgets/video_embed_player.h"
#include "pages/friend/session_item_page.h"
#include "rich_text/custom_image_embed_builder.h"
#include "services/picture_upload.h"
#include "style/icon_font.h"
#include "test_helpers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

const QString kVideoSession = QStringLiteral("s1");
const QString kClipPath = QStringLiteral("/media/clip.webm");
const QString kWholeClipPath = QStringLiteral("/media/whole/clip.webm");

// A message of a line of text and a video.
QString videoMessage(const QString &address) {
    const QJsonArray operations{QJsonObject{{"insert", QStringLiteral("看这个\n")}},
                                QJsonObject{{"insert", QJsonObject{{"video", address}}}},
                                QJsonObject{{"insert", "\n"}}};
    return QString::fromUtf8(QJsonDocument(operations).toJson(QJsonDocument::Compact));
}

// The document position of the first embed.
int embedPosition(const QTextDocument *document) {
    return int(document->toPlainText().indexOf(QChar::ObjectReplacementCharacter));
}

// A friend conversation in the main window whose history holds a video, against the fake server that also
// serves the video.
class VideoConversation {
protected:
    SignedInFixture fixture;
    std::unique_ptr<MainWindow> window;
    QPointer<SessionItemPage> page;
    QString shownAddress;

    void openConversation(const QString &address) {
        shownAddress = address;
        window = std::make_unique<MainWindow>();
        OverlayHost::setMain(window->overlayHost());
        window->resize(1280, 800);
        const SessionItemPage::Services services = sessionPageServices(fixture);
        const FriendSession session =
            FriendSession::fromJson({{"id", kVideoSession}, {"type", "friend"}, {"title", QStringLiteral("阿柯")}});
        page = new SessionItemPage(kVideoSession, session, services);
        window->setScreen(page);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // The message text holding the video, once its box is drawn.
    QWidget *videoText() const {
        if (!page || !page->chat())
            return nullptr;
        for (QWidget *text : page->chat()->history()->viewport()->findChildren<QWidget *>("chatRichText")) {
            auto *builder = text->findChild<CustomImageEmbedBuilder *>();
            auto *document = text->findChild<QTextDocument *>();
            if (text->isVisible() && builder && document && embedPosition(document) >= 0 &&
                !builder->drawnRect(embedPosition(document)).isEmpty())
                return text;
        }
        return nullptr;
    }

    static VideoEmbedPlayer *playerOf(QWidget *text) {
        return dynamic_cast<VideoEmbedPlayer *>(text->findChild<CustomImageEmbedBuilder *>()->videos());
    }

    // Where the video box's centre is in the window.
    static QPoint boxCentre(QWidget *text) {
        auto *document = text->findChild<QTextDocument *>();
        const QRectF box = text->findChild<CustomImageEmbedBuilder *>()->drawnRect(embedPosition(document));
        return text->mapTo(text->window(), box.center().toPoint());
    }

    // A click on the video box as the member makes it: the pointer comes onto the message first, which lays
    // the message's text view over it.
    void pressBox(QWidget *text) {
        QWindow *handle = window->windowHandle();
        const QPoint at = boxCentre(text);
        int step = 0;
        const auto over = [&] {
            // A step aside each try: Qt drops a move to where the pointer already is, and with it the enter.
            QTest::mouseMove(handle, at + QPoint(step++ % 2, 0));
            QTextEdit *view = text->findChild<QTextEdit *>(QString(), Qt::FindDirectChildrenOnly);
            return view && view->isVisible();
        };
        QVERIFY(QTest::qWaitFor(over, kWaitBoundMs));
        QTest::mouseClick(handle, Qt::LeftButton, {}, at);
    }

    static bool shows(QWidget *text, const QString &piece) {
        return PaintedText::of(text).join(QLatin1Char('\n')).contains(piece);
    }

    void setUp() {
        fixture.setUp();
        fixture.server.setHandler("GET", "/friendRecord/getFriendRecord", [this](const RecordedRequest &) {
            const QJsonObject record{{"id", "m1"},
                                     {"sessionId", kVideoSession},
                                     {"content", videoMessage(shownAddress)},
                                     {"createTime", QDateTime::currentDateTime().toString(Qt::ISODate)},
                                     {"user", QJsonObject{{"id", "20001"}, {"nickname", QStringLiteral("阿柯")}}}};
            return FakeReply::ok(QJsonObject{{"list", QJsonArray{record}}, {"isNested", false}});
        });
        QFile clip(QStringLiteral(":/test-media/clip.webm"));
        QVERIFY(clip.open(QIODevice::ReadOnly));
        const QByteArray clipBytes = clip.readAll();
        fixture.server.setReply("GET", kClipPath, FakeReply::raw(clipBytes, 200, "video/webm"));
        // A server that cannot send a part of the video: the player cannot seek in it.
        FakeReply whole = FakeReply::raw(clipBytes, 200, "video/webm");
        whole.headers.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("none")));
        fixture.server.setReply("GET", kWholeClipPath, whole);
        fixture.server.setReply("GET", "/media/missing.webm", FakeReply::raw("gone", 404));
    }
    void closeConversation() {
        OverlayHost::setMain(nullptr);
        window.reset();
        fixture.server.clearRequests();
        fixture.core().preferences.remove(ChatEdit::draftKey(kVideoSession));
        fixture.reset();
    }
};

} // namespace

// The video box waits for the member's press, then plays or shows its failure.
class TestVideoEmbedWindow : public QObject, private VideoConversation {
    Q_OBJECT

private slots:
    void initTestCase() { setUp(); }
    void init() { fixture.signIn(); }
    void cleanup() { closeConversation(); }
    void cleanupTestCase() { fixture.tearDown(); }

    // The history shows the video as a picture-wide box with a play button and fetches nothing; a press plays
    // it from the loopback server under a bar with pause and the progress, a second press pauses it.
    void playsOnlyOncePressed() {
        openConversation(fixture.server.origin() + kClipPath);
        QWidget *text = nullptr;
        QTRY_VERIFY((text = videoText()));
        VideoEmbedPlayer *player = playerOf(text);
        QVERIFY(player);
        const QRectF box =
            text->findChild<CustomImageEmbedBuilder *>()->drawnRect(embedPosition(text->findChild<QTextDocument *>()));
        QCOMPARE(box.width(), 260.0);
        QVERIFY(shows(text, IconFont::glyph("play_circle")));
        QCOMPARE(player->state(shownAddress), VideoEmbedPlayer::State::idle);
        // Shown, hovered, laid out again: still nothing asked of the server.
        QTest::mouseMove(window->windowHandle(), boxCentre(text));
        QTRY_VERIFY(text->findChild<QTextEdit *>(QString(), Qt::FindDirectChildrenOnly));
        QCOMPARE(fixture.server.requestCount(kClipPath), 0);

        pressBox(text);
        QTRY_VERIFY(fixture.server.requestCount(kClipPath) > 0);
        QTRY_VERIFY(player->hasFrame(shownAddress));
        QTRY_VERIFY(shows(text, IconFont::glyph("pause")));
        QVERIFY(!shows(text, QStringLiteral("视频加载失败")));

        pressBox(text);
        QTRY_COMPARE(player->state(shownAddress), VideoEmbedPlayer::State::paused);
        QTRY_VERIFY(shows(text, IconFont::glyph("play_arrow")));
        QVERIFY(player->hasFrame(shownAddress));
    }

    // A video played to its end plays again from the start at the next press, and again after that, whether
    // or not its server lets the player seek.
    void playsAgainAfterItsEnd_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("seekable") << kClipPath;
        QTest::newRow("not seekable") << kWholeClipPath;
    }
    void playsAgainAfterItsEnd() {
        QFETCH(QString, path);
        openConversation(fixture.server.origin() + path);
        QWidget *text = nullptr;
        QTRY_VERIFY((text = videoText()));
        VideoEmbedPlayer *player = playerOf(text);
        QVERIFY(player);
        pressBox(text);
        QTRY_VERIFY(player->hasFrame(shownAddress));
        for (int round = 0; round < 2; ++round) {
            // The member looks away while it plays: the pointer leaves the message, which lays its view aside.
            QTest::mouseMove(window->windowHandle(), QPoint(5, 5));
            QTRY_VERIFY(!text->findChild<QTextEdit *>(QString(), Qt::FindDirectChildrenOnly));
            QTRY_COMPARE(player->state(shownAddress), VideoEmbedPlayer::State::ended);
            QTRY_VERIFY(shows(text, IconFont::glyph("play_arrow")));
            QCOMPARE(player->progress(shownAddress), 1.0);
            pressBox(text);
            // From the start: the bar goes back and fills again.
            QTRY_VERIFY(player->progress(shownAddress) < 0.5);
            QTRY_COMPARE(player->state(shownAddress), VideoEmbedPlayer::State::playing);
            QTRY_VERIFY(shows(text, IconFont::glyph("pause")));
        }
        QTRY_COMPARE(player->state(shownAddress), VideoEmbedPlayer::State::ended);
        QVERIFY(!shows(text, QStringLiteral("视频加载失败")));
    }

    // An address that cannot be played shows the failure box after the press; one the client may not play
    // (another scheme, another user's local file) shows it at once and a press starts nothing.
    void failureBox_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("refused");
        QTest::newRow("nobody listens") << "http://127.0.0.1:1/clip.webm" << false;
        QTest::newRow("not found") << "origin/media/missing.webm" << false;
        QTest::newRow("other scheme") << "rtsp://127.0.0.1:1/clip.webm" << true;
        QTest::newRow("upper-case scheme") << "HTTP://127.0.0.1:1/clip.webm" << true;
        QTest::newRow("someone's local file") << "file:///tmp/clip.webm" << true;
    }
    void failureBox() {
        QFETCH(QString, address);
        QFETCH(bool, refused);
        address.replace(QStringLiteral("origin"), fixture.server.origin());
        openConversation(address);
        QWidget *text = nullptr;
        QTRY_VERIFY((text = videoText()));
        VideoEmbedPlayer *player = playerOf(text);
        QVERIFY(player);
        QCOMPARE(shows(text, QStringLiteral("视频加载失败")), refused);
        QCOMPARE(shows(text, IconFont::glyph("play_circle")), !refused);

        pressBox(text);
        QTRY_COMPARE(player->state(address), VideoEmbedPlayer::State::failed);
        QTRY_VERIFY(shows(text, QStringLiteral("视频加载失败")));
        QVERIFY(!shows(text, IconFont::glyph("pause")));
        if (refused)
            QCOMPARE(fixture.server.requestCount("/media/missing.webm"), 0);
    }

    // The editor shows a drafted video with the same box: it waits for a press, then fails like the history's.
    void editorShowsTheSameBox() {
        const QString address = QStringLiteral("http://127.0.0.1:1/clip.webm");
        fixture.core().preferences.setValue(ChatEdit::draftKey(kVideoSession), videoMessage(address));
        openConversation(fixture.server.origin() + kClipPath);
        auto *edit = qobject_cast<ChatEdit *>(page->chat()->editor());
        QVERIFY(edit);
        QTextEdit *editor = edit->editor();
        QTRY_VERIFY(embedPosition(editor->document()) >= 0);
        QTest::mouseClick(edit->expandButton(), Qt::LeftButton);
        QTRY_VERIFY(edit->isExpanded() && editor->height() > 150);
        auto *builder = editor->findChild<CustomImageEmbedBuilder *>();
        QVERIFY(builder);
        auto *player = dynamic_cast<VideoEmbedPlayer *>(builder->videos());
        QVERIFY(player);
        QRectF box;
        QTRY_VERIFY(!(box = builder->drawnRect(embedPosition(editor->document()))).isEmpty());
        QCOMPARE(player->state(address), VideoEmbedPlayer::State::idle);
        QVERIFY(shows(editor->viewport(), IconFont::glyph("play_circle")));

        const QPoint at = box.center().toPoint() -
                          QPoint(editor->horizontalScrollBar()->value(), editor->verticalScrollBar()->value());
        QTest::mouseMove(editor->viewport(), at);
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(player->state(address), VideoEmbedPlayer::State::failed);
        QTRY_VERIFY(shows(editor->viewport(), QStringLiteral("视频加载失败")));
    }
};

KIVO_TEST(TestVideoEmbedWindow)

// On a machine without a media backend a press shows the failure box, and the client goes on.
class TestVideoEmbedWithoutBackend : public QObject, private VideoConversation {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Read when the first player is made: a backend no machine has.
        qputenv("QT_MEDIA_BACKEND", "no-such-backend");
        setUp();
        fixture.signIn();
    }
    void cleanupTestCase() {
        closeConversation();
        fixture.tearDown();
    }

    void pressShowsTheFailureBox() {
        openConversation(fixture.server.origin() + kClipPath);
        QWidget *text = nullptr;
        QTRY_VERIFY((text = videoText()));
        VideoEmbedPlayer *player = playerOf(text);
        QVERIFY(player);
        QVERIFY(shows(text, IconFont::glyph("play_circle")));
        pressBox(text);
        QTRY_VERIFY(shows(text, QStringLiteral("视频加载失败")));
        QCOMPARE(player->state(shownAddress), VideoEmbedPlayer::State::failed);
        QCOMPARE(fixture.server.requestCount(kClipPath), 0);
        // Still a working window: the editor takes text.
        auto *edit = qobject_cast<ChatEdit *>(page->chat()->editor());
        edit->editor()->setFocus();
        QTest::keyClicks(edit->editor(), QStringLiteral("ok"));
        QCOMPARE(edit->editor()->toPlainText(), QStringLiteral("ok"));
    }
};

KIVO_TEST(TestVideoEmbedWithoutBackend)
#include "test_video_embed_window.moc"
