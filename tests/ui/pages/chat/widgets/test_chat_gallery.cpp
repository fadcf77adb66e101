#include "test_helpers.h"
#include "test_registry.h"

#include "chat_test_data.h"
#include "kit/kit_fixture.h"
#include "pages/chat/widgets/chat_skeleton.h"
#include "pages/chat/widgets/chat_widget.h"
#include "theme/theme_provider.h"
#include "utils/delta/delta_document.h"

#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// Renders a conversation with every content type, beside the skeleton, for review by eye.
class TestChatGallery : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QList<ChatMessage> conversation(const QString &picture) const {
        DeltaDocument rich;
        rich.insert(QStringLiteral("周末一起开黑吗？"), {{"bold", true}});
        rich.insert(QStringLiteral(" 房间号 "));
        rich.insert(QStringLiteral("8848"), {{"code", true}});
        rich.insert(QStringLiteral("，记得带上"));
        rich.insert(QStringLiteral("耳机"), {{"italic", true}, {"color", "#FFFF9100"}});
        rich.insert(QStringLiteral("\n引用：上次那局太精彩了"));
        rich.insert(QStringLiteral("\n"), {{"blockquote", true}});
        rich.insert(QStringLiteral("集合时间 "));
        rich.insertEmbed(QStringLiteral("timeStamp"), QStringLiteral("20:00"));
        rich.insert(QStringLiteral(" 别迟到\n"));
        const QDateTime day1 = chatTime("2024-05-01T21:30:00");
        const QDateTime day2 = chatTime("2024-05-02T09:15:00");
        QList<ChatMessage> oldestFirst{
            chatMessage("1", "a", day1, deltaText("晚上好，大家都在吗？")),
            chatMessage("2", "a", day1.addSecs(40), rich.toJsonText()),
            chatMessage("3", "b", day1.addSecs(120), "<p>旧版消息：<b>欢迎</b>加入频道</p>"),
            chatMessage("4", "b", day1.addSecs(150), "纯文本消息，没有格式"),
            chatMessage("5", "a", day2, deltaPicture(picture)),
            chatMessage("6", "a", day2.addSecs(20), deltaPicture("https://127.0.0.1:1/missing.png")),
            chatMessage("7", "me", day2.addSecs(60), deltaText("这条消息发送失败了")),
            chatMessage("8", "me", day2.addSecs(70), deltaText("正在发送…")),
            chatMessage("9", "me", day2.addSecs(80), deltaText("重试也失败了")),
        };
        oldestFirst[6].errorMsg = QStringLiteral("网络错误，发送失败");
        oldestFirst[7].loading = true;
        oldestFirst[8].errorMsg = QStringLiteral("网络错误，发送失败");
        QList<ChatMessage> newestFirst;
        for (const auto &m : oldestFirst)
            newestFirst.prepend(m);
        return newestFirst;
    }

    void render(const QString &theme) {
        KitWindow kit(QSize(1200, 820));
        AppStyle::setSurface(kit.window.get(), AppStyle::Surface::page);
        auto *layout = new QHBoxLayout(kit.window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(1);
        const QString picture = dir.filePath("picture.png");
        ChatWidget::Options options;
        options.context.isOwnPending = [](const ChatMessage &m) { return m.userId == QLatin1String("a"); };
        options.editor = [](QWidget *parent) {
            auto *label = new QLabel(QStringLiteral("（编辑器）"), parent);
            label->setFixedHeight(48);
            label->setAlignment(Qt::AlignCenter);
            return label;
        };
        auto *chat = new ChatWidget(
            options, {ChatBegin::forFriend(std::nullopt, QStringLiteral("小明")), conversation(picture), false, false},
            kit.window.get());
        layout->addWidget(chat, 3);
        auto *skeleton = new ChatSkeleton(kit.window.get());
        layout->addWidget(skeleton, 2);
        chat->show();
        skeleton->show();
        layout->activate();
        QTest::qWait(300); // pictures load and the skeleton pulses
        chat->scrollToBottom();
        QTest::qWait(100);
        const QString out = kivo::test::buildPath(QStringLiteral("gallery"));
        QDir().mkpath(out);
        const QString path = out + QStringLiteral("/chat_%1.png").arg(theme);
        QVERIFY(kit.window->grab().toImage().save(path));
        qInfo("gallery: %s", qPrintable(path));
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QImage image(320, 180, QImage::Format_ARGB32);
        image.fill(QColor(0x4F, 0x7C, 0xAC));
        QVERIFY(image.save(dir.filePath("picture.png")));
    }
    void cleanupTestCase() { ThemeProvider::instance().setThemeType(ThemeType::dark); }

    void renders_data() {
        QTest::addColumn<int>("theme");
        QTest::newRow("dark") << int(ThemeType::dark);
        QTest::newRow("light") << int(ThemeType::light);
    }
    void renders() {
        QFETCH(int, theme);
        ThemeProvider::instance().setThemeType(ThemeType(theme));
        render(theme == int(ThemeType::dark) ? QStringLiteral("dark") : QStringLiteral("light"));
    }
};

KIVO_TEST(TestChatGallery)
#include "test_chat_gallery.moc"
