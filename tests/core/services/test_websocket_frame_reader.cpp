#include "raw_websocket_server.h"
#include "test_registry.h"

#include "services/websocket_frame_reader.h"

#include <QByteArray>
#include <QStringList>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {
using WebsocketFrameReaderReader = WebSocketFrameReader;

QByteArray frame(int opcode, const QByteArray &payload, bool fin = true) {
    return RawWebSocketServer::frame(opcode, payload, fin);
}

QString describe(const WebsocketFrameReaderReader::Message &m) {
    switch (m.kind) {
    case WebsocketFrameReaderReader::Kind::Text:
        return QStringLiteral("text:") + m.text;
    case WebsocketFrameReaderReader::Kind::Binary:
        return QStringLiteral("binary:") + QString::fromLatin1(m.payload);
    case WebsocketFrameReaderReader::Kind::Ping:
        return QStringLiteral("ping:") + QString::fromLatin1(m.payload);
    case WebsocketFrameReaderReader::Kind::Pong:
        return QStringLiteral("pong:") + QString::fromLatin1(m.payload);
    case WebsocketFrameReaderReader::Kind::Close:
        return QStringLiteral("close:") + QString::fromLatin1(m.payload.toHex());
    }
    return {};
}

QStringList readAll(WebsocketFrameReaderReader &reader, const QByteArray &bytes, bool byteByByte) {
    QStringList out;
    if (byteByByte) {
        for (char byte : bytes)
            for (const auto &m : reader.read(QByteArray(1, byte)))
                out << describe(m);
    } else {
        for (const auto &m : reader.read(bytes))
            out << describe(m);
    }
    return out;
}
} // namespace

class TestWebSocketFrameReader : public QObject {
    Q_OBJECT

private slots:
    // Every input is read whole and byte by byte: how TCP cuts the stream must not matter.
    void readsFramesAndStopsAtViolations_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("closeCode");
        const QByteArray big(70000, 'x');
        const QByteArray mid(300, 'y');
        const QByteArray ke = QStringLiteral("柯").toUtf8();
        QTest::newRow("text") << frame(1, "abc") << QStringList{"text:abc"} << 0;
        QTest::newRow("16-bit length") << frame(1, mid) << QStringList{"text:" + QString::fromLatin1(mid)} << 0;
        QTest::newRow("64-bit length") << frame(2, big) << QStringList{"binary:" + QString::fromLatin1(big)} << 0;
        QTest::newRow("fragments with a ping between")
            << frame(1, "ab", false) + frame(9, "p") + frame(0, "c", false) + frame(0, "d")
            << QStringList{"ping:p", "text:abcd"} << 0;
        QTest::newRow("character split across fragments")
            << frame(1, ke.left(1), false) + frame(0, ke.mid(1)) << QStringList{QStringLiteral("text:柯")} << 0;
        QTest::newRow("empty fragments") << frame(2, "", false) + frame(0, "") << QStringList{"binary:"} << 0;
        QTest::newRow("pong and close") << frame(10, "q") + frame(8, "\x03\xe9"
                                                                     "bye")
                                        << QStringList{"pong:q", "close:03e9627965"} << 0;
        QTest::newRow("masked frame") << QByteArray("\x81\x81\x01\x02\x03\x04\x60", 7) << QStringList{} << 1002;
        QTest::newRow("reserved bit") << QByteArray("\xc1\x01x", 3) << QStringList{} << 1002;
        QTest::newRow("unknown data opcode") << frame(3, "x") << QStringList{} << 1002;
        QTest::newRow("unknown control opcode") << frame(11, "x") << QStringList{} << 1002;
        QTest::newRow("continuation first") << frame(0, "x") << QStringList{} << 1002;
        QTest::newRow("new message inside another") << frame(1, "a", false) + frame(1, "b") << QStringList{} << 1002;
        QTest::newRow("fragmented ping") << frame(9, "p", false) << QStringList{} << 1002;
        QTest::newRow("long ping") << frame(9, QByteArray(126, 'p')) << QStringList{} << 1002;
        QTest::newRow("close of one byte") << frame(8, "\x03") << QStringList{} << 1002;
        QTest::newRow("length with its top bit")
            << QByteArray("\x82\x7f\x80\0\0\0\0\0\0\0", 10) << QStringList{} << 1002;
        QTest::newRow("invalid UTF-8") << frame(1, "a\xff") << QStringList{} << 1007;
        QTest::newRow("character cut off at the end") << frame(1, ke.left(2)) << QStringList{} << 1007;
        QTest::newRow("byte order mark and a four-byte character")
            << frame(1, "\xef\xbb\xbf" + QStringLiteral("😀").toUtf8(), false) + frame(0, "\xef\xbb\xbf")
            << QStringList{QStringLiteral("text:\ufeff😀\ufeff")} << 0;
        QTest::newRow("what came before a violation")
            << frame(1, "ok") + frame(3, "x") + frame(1, "never") << QStringList{"text:ok"} << 1002;
    }
    void readsFramesAndStopsAtViolations() {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, expected);
        QFETCH(int, closeCode);
        for (bool byteByByte : {false, true}) {
            WebsocketFrameReaderReader reader(1024 * 1024);
            QCOMPARE(readAll(reader, input, byteByByte), expected);
            QCOMPARE(int(reader.closeCode()), closeCode);
            QCOMPARE(reader.hasFailed(), closeCode != 0);
            QCOMPARE(reader.errorText().isEmpty(), closeCode == 0);
            if (closeCode != 0) // a failed reader takes nothing more
                QVERIFY(reader.read(frame(1, "later")).isEmpty());
        }
    }

    // A huge message is read as its bytes come: bytes that are no UTF-8 end the connection when they arrive, not
    // after megabytes more were waited for, and a message cut at every kind of point reads whole.
    void readsAHugeMessageAsItComes() {
        const QByteArray ke = QStringLiteral("柯").toUtf8();
        QByteArray text;
        while (text.size() < 3 * 1024 * 1024)
            text += "line " + QByteArray::number(text.size()) + ' ' + ke + '\n';
        // Cut inside a character, between fragments and between reads that end mid-character.
        const qsizetype cut = text.indexOf(ke, text.size() / 3) + 1;
        const QByteArray whole = frame(1, text.left(cut), false) + frame(9, "p") + frame(0, text.mid(cut));
        WebsocketFrameReaderReader reader(16 * 1024 * 1024);
        QList<WebsocketFrameReaderReader::Message> read;
        for (qsizetype at = 0; at < whole.size(); at += 65531)
            read += reader.read(whole.mid(at, 65531));
        QVERIFY(!reader.hasFailed());
        QCOMPARE(read.size(), 2);
        QCOMPARE(describe(read.first()), QStringLiteral("ping:p"));
        QVERIFY(read.last().kind == WebsocketFrameReaderReader::Kind::Text);
        QVERIFY(read.last().text == QString::fromUtf8(text));

        const QByteArray bad = frame(1, "ab\xff" + QByteArray(8 * 1024 * 1024, 'x')).left(64 * 1024);
        WebsocketFrameReaderReader early(16 * 1024 * 1024);
        QVERIFY(early.read(bad).isEmpty());
        QCOMPARE(int(early.closeCode()), 1007);
    }

    // The bound covers a whole message, however it is cut; a header announcing more fails at once.
    void boundsMessages_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("messages");
        QTest::addColumn<int>("closeCode");
        QTest::newRow("one frame at the bound") << frame(2, QByteArray(10, 'x')) << 1 << 0;
        QTest::newRow("one frame one byte over") << frame(2, QByteArray(11, 'x')) << 0 << 1009;
        QTest::newRow("fragments at the bound") << frame(2, QByteArray(6, 'x'), false) + frame(0, "xxxx") << 1 << 0;
        QTest::newRow("fragments one byte over")
            << frame(2, QByteArray(6, 'x'), false) + frame(0, "xxxxx") << 0 << 1009;
        QTest::newRow("bound applies per message")
            << frame(1, QByteArray(10, 'x')) + frame(1, QByteArray(10, 'x')) << 2 << 0;
        QTest::newRow("header alone of a huge frame") << QByteArray("\x82\x7f\0\0\x01\0\0\0\0\0", 10) << 0 << 1009;
    }
    void boundsMessages() {
        QFETCH(QByteArray, input);
        QFETCH(int, messages);
        QFETCH(int, closeCode);
        WebsocketFrameReaderReader reader(10);
        QCOMPARE(int(reader.read(input).size()), messages);
        QCOMPARE(int(reader.closeCode()), closeCode);
    }
};

KIVO_TEST(TestWebSocketFrameReader)
#include "test_websocket_frame_reader.moc"
