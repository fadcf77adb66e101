#include "services/websocket_frame_reader.h"

#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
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
constexpr qsizetype kDecoderSlack = 8;
constexpr qsizetype kLargeMessage = 256 * 1024;
// Beyond this a bound is only a guard, not a size to claim room for.
constexpr quint64 kMostClaimed = 64 * 1024 * 1024;

bool isControl(int opcode) { return (opcode & 0x8) != 0; }
} // namespace

QList<WebSocketFrameReader::Message> WebSocketFrameReader::read(const QByteArray &bytes) {
    QList<Message> out;
    if (hasFailed())
        return out;
    m_buffer.append(bytes);
    while (!hasFailed()) {
        if (m_dataFrame) {
            const auto taken = qsizetype(std::min(m_dataLeft, quint64(m_buffer.size() - m_offset)));
            takeData(QByteArrayView(m_buffer).sliced(m_offset, taken));
            m_offset += taken;
            m_dataLeft -= quint64(taken);
            if (hasFailed() || m_dataLeft > 0)
                break;
            endData(out);
            continue;
        }
        const auto next = header();
        if (!next)
            break;
        if (!isControl(next->opcode)) {
            m_offset += next->size;
            startData(*next);
            continue;
        }
        if (quint64(m_buffer.size() - m_offset - next->size) < next->length)
            break;
        QByteArray payload = m_buffer.mid(m_offset + next->size, qsizetype(next->length));
        m_offset += next->size + qsizetype(next->length);
        takeControl(*next, std::move(payload), out);
    }
    if (hasFailed()) {
        m_buffer.clear();
        m_message.clear();
        m_text.clear();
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
    if (length > m_maxMessageBytes - m_messageBytes) {
        fail(kMessageTooBig, QStringLiteral("消息超过大小上限"));
        return std::nullopt;
    }
    return h;
}

void WebSocketFrameReader::takeControl(const Header &header, QByteArray payload, QList<Message> &out) {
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
    default:
        out.append({Kind::Pong, std::move(payload), {}});
        return;
    }
}

void WebSocketFrameReader::startData(const Header &header) {
    m_dataFrame = header;
    m_dataLeft = header.length;
    if (header.opcode != kOpContinuation) {
        m_inMessage = true;
        m_messageKind = header.opcode == kOpText ? Kind::Text : Kind::Binary;
        m_messageBytes = 0;
        m_decoder.resetState();
    }
    // Room for the whole frame at once: growing by steps would copy what came so far in the read that outgrew it.
    // A message of many small fragments still grows by at least doubling; one that goes on past a quarter megabyte
    // takes room for the most it may reach, once, as copying megabytes into fresh memory holds the thread for long. The
    // room is only claimed: memory is taken as the text fills it, and what is left over goes at the message's end.
    // The decoder asks for a little more room than the bytes it decodes.
    const auto room = [&](auto &data, qsizetype more) {
        const qsizetype need = data.size() + more + kDecoderSlack;
        if (need <= data.capacity())
            return;
        if (data.size() >= kLargeMessage && m_maxMessageBytes <= kMostClaimed)
            data.reserve(std::max(need, qsizetype(m_maxMessageBytes) + kDecoderSlack));
        else
            data.reserve(std::max(need, 2 * data.capacity()));
    };
    if (m_messageKind == Kind::Text)
        room(m_text, qsizetype(header.length));
    else
        room(m_message, qsizetype(header.length));
}

void WebSocketFrameReader::takeData(QByteArrayView bytes) {
    m_messageBytes += quint64(bytes.size());
    if (m_messageKind == Kind::Binary)
        m_message.append(bytes);
    else
        decode(bytes);
}

void WebSocketFrameReader::decode(QByteArrayView bytes) {
    // UTF-8 never takes more UTF-16 units than bytes, but the decoder may add the bytes it kept from the last read.
    const qsizetype at = m_text.size();
    m_text.resize(at + qsizetype(m_decoder.requiredSpace(bytes.size())));
    const QChar *end = m_decoder.appendToBuffer(m_text.data() + at, bytes);
    m_text.truncate(end - m_text.constData());
    if (m_decoder.hasError())
        fail(kInvalidPayload, QStringLiteral("文本消息不是有效的UTF-8"));
}

void WebSocketFrameReader::endData(QList<Message> &out) {
    const Header header = *std::exchange(m_dataFrame, std::nullopt);
    if (!header.fin)
        return;
    m_inMessage = false;
    m_messageBytes = 0;
    const auto fit = [](auto &data) {
        if (data.capacity() - data.size() > kLargeMessage)
            data.squeeze();
    };
    if (m_messageKind == Kind::Binary) {
        fit(m_message);
        out.append({Kind::Binary, std::exchange(m_message, {}), {}});
        return;
    }
    // A character cut off by the message's end: a byte that always stands alone shows whether the decoder kept one.
    decode("\n");
    if (hasFailed())
        return;
    m_text.chop(1);
    fit(m_text);
    out.append({Kind::Text, {}, std::exchange(m_text, {})});
}

void WebSocketFrameReader::fail(quint16 code, const QString &text) {
    m_closeCode = code;
    m_errorText = text;
}

} // namespace kivo
