#include "services/websocket_frame_reader.h"

#include <QStringDecoder>
#include <QtEndian>
#include <utility>

namespace kivo {

namespace {
constexpr int kOpContinuation = 0x0;
constexpr int kOpText = 0x1;
constexpr int kOpBinary = 0x2;
constexpr int kOpClose = 0x8;
constexpr int kOpPing = 0x9;
constexpr int kOpPong = 0xA;
constexpr quint64 kMaxControlPayload = 125;

bool isControl(int opcode) { return (opcode & 0x8) != 0; }
} // namespace

QList<WebSocketFrameReader::Message> WebSocketFrameReader::read(const QByteArray &bytes) {
    QList<Message> out;
    if (hasFailed())
        return out;
    m_buffer.append(bytes);
    while (const auto next = header()) {
        if (quint64(m_buffer.size() - m_offset - next->size) < next->length)
            break;
        QByteArray payload = m_buffer.mid(m_offset + next->size, qsizetype(next->length));
        m_offset += next->size + qsizetype(next->length);
        take(*next, std::move(payload), out);
    }
    if (hasFailed()) {
        m_buffer.clear();
        m_message.clear();
        m_offset = 0;
    } else {
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    return out;
}

std::optional<WebSocketFrameReader::Header> WebSocketFrameReader::header() {
    if (hasFailed())
        return std::nullopt;
    const qsizetype available = m_buffer.size() - m_offset;
    if (available < 2)
        return std::nullopt;
    const auto first = quint8(m_buffer.at(m_offset));
    const auto second = quint8(m_buffer.at(m_offset + 1));
    Header h;
    h.fin = (first & 0x80) != 0;
    h.opcode = first & 0x0F;
    h.size = 2;
    quint64 length = second & 0x7F;
    if (length == 126) {
        h.size += 2;
        if (available < h.size)
            return std::nullopt;
        length = qFromBigEndian<quint16>(m_buffer.constData() + m_offset + 2);
    } else if (length == 127) {
        h.size += 8;
        if (available < h.size)
            return std::nullopt;
        length = qFromBigEndian<quint64>(m_buffer.constData() + m_offset + 2);
    }
    h.length = length;
    // The checks that need only the header come before any payload is waited for.
    if ((first & 0x70) != 0) {
        fail(kProtocolError, QStringLiteral("帧使用了未协商的扩展位"));
        return std::nullopt;
    }
    if ((second & 0x80) != 0) {
        fail(kProtocolError, QStringLiteral("服务器发送了掩码帧"));
        return std::nullopt;
    }
    if (length >> 63) {
        fail(kProtocolError, QStringLiteral("帧长度无效"));
        return std::nullopt;
    }
    if (isControl(h.opcode)) {
        if (h.opcode != kOpClose && h.opcode != kOpPing && h.opcode != kOpPong) {
            fail(kProtocolError, QStringLiteral("未知的帧类型"));
            return std::nullopt;
        }
        if (!h.fin || length > kMaxControlPayload) {
            fail(kProtocolError, QStringLiteral("控制帧无效"));
            return std::nullopt;
        }
        return h;
    }
    if (h.opcode != kOpContinuation && h.opcode != kOpText && h.opcode != kOpBinary) {
        fail(kProtocolError, QStringLiteral("未知的帧类型"));
        return std::nullopt;
    }
    if ((h.opcode == kOpContinuation) != m_inMessage) {
        fail(kProtocolError, QStringLiteral("分片顺序无效"));
        return std::nullopt;
    }
    if (length > m_maxMessageBytes - quint64(m_message.size())) {
        fail(kMessageTooBig, QStringLiteral("消息超过大小上限"));
        return std::nullopt;
    }
    return h;
}

void WebSocketFrameReader::take(const Header &header, QByteArray payload, QList<Message> &out) {
    switch (header.opcode) {
    case kOpClose:
        if (payload.size() == 1) {
            fail(kProtocolError, QStringLiteral("关闭帧无效"));
            return;
        }
        out.append({Kind::Close, std::move(payload), {}});
        return;
    case kOpPing:
        out.append({Kind::Ping, std::move(payload), {}});
        return;
    case kOpPong:
        out.append({Kind::Pong, std::move(payload), {}});
        return;
    case kOpText:
    case kOpBinary:
        m_inMessage = true;
        m_messageKind = header.opcode == kOpText ? Kind::Text : Kind::Binary;
        m_message = std::move(payload);
        break;
    default:
        m_message.append(payload);
        break;
    }
    if (!header.fin)
        return;
    m_inMessage = false;
    Message message{m_messageKind, std::exchange(m_message, {}), {}};
    if (message.kind == Kind::Text) {
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        message.text = decoder.decode(message.payload);
        if (decoder.hasError()) {
            fail(kInvalidPayload, QStringLiteral("文本消息不是有效的UTF-8"));
            return;
        }
    }
    out.append(std::move(message));
}

void WebSocketFrameReader::fail(quint16 code, const QString &text) {
    m_closeCode = code;
    m_errorText = text;
}

} // namespace kivo
