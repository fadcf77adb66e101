#include "test_registry.h"

#include "models/chat/chat_begin.h"
#include "models/chat_message.h"

#include <QJsonArray>
#include <QTest>

using namespace kivo;

namespace {
// JSON written with single quotes, which keeps the tables readable.
QString j(const char *json) { return QString::fromUtf8(json).replace(QLatin1Char('\''), QLatin1Char('"')); }
} // namespace

Q_DECLARE_METATYPE(std::optional<bool>)

class TestChatMessage : public QObject {
    Q_OBJECT

    static ChatMessage sample() {
        return ChatMessage::create(QStringLiteral("1700000000000"), QStringLiteral("u1"), QStringLiteral("小明"),
                                   std::nullopt, QStringLiteral("text"), j("[{'insert':'hi\\n'}]"),
                                   QDateTime(QDate(2024, 5, 1), QTime(8, 30)), true);
    }

private slots:
    void createMirrorsTheContentPart() {
        const ChatMessage m = sample();
        QCOMPARE(m.senderId, m.userId);
        QCOMPARE(m.senderName, m.nickname);
        QCOMPARE(m.messages.size(), 1);
        QCOMPARE(m.messages[0].type, m.type);
        QCOMPARE(m.messages[0].content, m.content);
        QCOMPARE(m.messages[0].createTime, m.createTime);
        QVERIFY(m.messages[0].showTime);
        QCOMPARE(m.errorMsg, QString());
    }

    void copyWith_data() {
        QTest::addColumn<std::optional<QString>>("content");
        QTest::addColumn<std::optional<bool>>("loading");
        QTest::addColumn<std::optional<QString>>("errorMsg");
        QTest::newRow("nothing") << std::optional<QString>() << std::optional<bool>() << std::optional<QString>();
        QTest::newRow("uploaded content")
            << std::optional<QString>(j("[{'insert':{'image':'https://127.0.0.1/p.png'}},{'insert':'\\n'}]"))
            << std::optional<bool>(false) << std::optional<QString>();
        QTest::newRow("error") << std::optional<QString>() << std::optional<bool>(false)
                               << std::optional<QString>(QStringLiteral("发送失败"));
    }
    void copyWith() {
        QFETCH(std::optional<QString>, content);
        QFETCH(std::optional<bool>, loading);
        QFETCH(std::optional<QString>, errorMsg);
        const ChatMessage original = sample();
        const ChatMessage copy = original.copyWith(content, loading, errorMsg);
        QCOMPARE(copy.content, content.value_or(original.content));
        QCOMPARE(copy.loading, loading.value_or(original.loading));
        QCOMPARE(copy.errorMsg, errorMsg.value_or(original.errorMsg));
        // The displayed part stays what the sender typed.
        QCOMPARE(copy.messages, original.messages);
        QCOMPARE(copy.messages.constData(), original.messages.constData());
        QCOMPARE(copy.messages[0].content, j("[{'insert':'hi\\n'}]"));
        QCOMPARE(copy.id, original.id);
        QCOMPARE(copy.createTime, original.createTime);
        if (!content && !loading && !errorMsg)
            QCOMPARE(copy, original);
    }

    void toJsonHasTheTwelveKeys() {
        ChatMessage m = sample();
        m.headPortrait = QStringLiteral("https://127.0.0.1/a.png");
        const QJsonObject json = m.toJson();
        QCOMPARE(json.size(), 12);
        QCOMPARE(json.value("createTime").toString(), m.createTime.toString(Qt::ISODateWithMs));
        QCOMPARE(json.value("headPortrait").toString(), QStringLiteral("https://127.0.0.1/a.png"));
        QCOMPARE(json.value("loading").toBool(), true);
        const QJsonObject part = json.value("messages").toArray().at(0).toObject();
        QCOMPARE(part.keys(), (QStringList{"content", "createTime", "showTime", "type"}));
        QCOMPARE(part.value("showTime").toBool(), true);
    }

    void chatBeginTexts() {
        QCOMPARE(ChatBegin::forFriend(std::nullopt, QStringLiteral("小红")).subtitle,
                 QStringLiteral("这是您与 小红 的聊天记录"));
        QCOMPARE(ChatBegin::forChannel(QStringLiteral("闲聊"), QString()).subtitle,
                 QStringLiteral("这是您与 闲聊 频道的开头"));
        QCOMPARE(ChatBegin::forChannel(QStringLiteral("闲聊"), QStringLiteral("随便聊")).subtitle,
                 QStringLiteral("随便聊"));
    }
};

KIVO_TEST(TestChatMessage)
#include "test_chat_message.moc"
