#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace kivo {

// Reads the frames a WebSocket server sends (RFC 6455): joins fragmented messages, passes control
// frames through as they come, and stops at the first violation with the close code to send.
// Nothing is buffered beyond the bound: a frame announcing more fails on its header.
class WebSocketFrameReader {
public:
    enum class Kind { Text, Binary, Ping, Pong, Close };
    struct Message {
        Kind kind = Kind::Text;
        QByteArray payload;
        QString text; // the decoded payload of a text message
    };

    static constexpr quint16 kProtocolError = 1002;
    static constexpr quint16 kInvalidPayload = 1007;
    static constexpr quint16 kMessageTooBig = 1009;

    explicit WebSocketFrameReader(quint64 maxMessageBytes) : m_maxMessageBytes(maxMessageBytes) {}

    // Takes in received bytes and returns what they complete, in order. After a violation it
    // returns what came before it and ignores everything else.
    QList<Message> read(const QByteArray &bytes);
    bool hasFailed() const { return m_closeCode != 0; }
    // The close code to answer a violation with; 0 while none was met.
    quint16 closeCode() const { return m_closeCode; }
    QString errorText() const { return m_errorText; }

private:
    struct Header {
        bool fin = false;
        int opcode = 0;
        quint64 length = 0;
        qsizetype size = 0; // bytes of the header itself
    };

    // The header at the read position; nothing while incomplete or after a violation.
    std::optional<Header> header();
    void take(const Header &header, QByteArray payload, QList<Message> &out);
    void fail(quint16 code, const QString &text);

    quint64 m_maxMessageBytes;
    QByteArray m_buffer;
    qsizetype m_offset = 0;
    bool m_inMessage = false;
    Kind m_messageKind = Kind::Text;
    QByteArray m_message;
    quint16 m_closeCode = 0;
    QString m_errorText;
};

} // namespace kivo
