#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QtGlobal>
#include <optional>

namespace kivo {

// Reads the frames a WebSocket server sends (RFC 6455): joins fragmented messages, passes control
// frames through as they come, and stops at the first violation with the close code to send.
// Nothing is buffered beyond the bound: a frame announcing more fails on its header. A data frame's payload is taken
// as it arrives and a text message is decoded as it comes, so no single read copies or decodes a message of
// megabytes whole, and bytes that are no UTF-8 fail when they arrive.
class WebSocketFrameReader {
public:
    enum class Kind { Text, Binary, Ping, Pong, Close };
    struct Message {
        Kind kind = Kind::Text;
        QByteArray payload; // of binary and control messages
        QString text;       // the decoded payload of a text message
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
    void takeControl(const Header &header, QByteArray payload, QList<Message> &out);
    void startData(const Header &header);
    // Adds received payload bytes of the data frame being read to its message.
    void takeData(QByteArrayView bytes);
    void decode(QByteArrayView bytes);
    void endData(QList<Message> &out);
    void fail(quint16 code, const QString &text);

    quint64 m_maxMessageBytes;
    QByteArray m_buffer;
    qsizetype m_offset = 0;
    bool m_inMessage = false;
    Kind m_messageKind = Kind::Text;
    QByteArray m_message;
    QString m_text;
    // A character may end in a later read or a later fragment: the decoder keeps its start.
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom};
    quint64 m_messageBytes = 0;
    // The data frame whose payload is being read, and how much of it is still to come.
    std::optional<Header> m_dataFrame;
    quint64 m_dataLeft = 0;
    quint16 m_closeCode = 0;
    QString m_errorText;
};

} // namespace kivo
