#include "cloud_file_multipart_reader.h"

#include <QRegularExpression>

namespace kivo::dev::cloud {

namespace {
QString multipartParameter(const QString &disposition, const QString &key) {
    const QRegularExpression pattern(
        QStringLiteral("(?:^|;)\\s*%1=(?:\"([^\"]*)\"|([^;\\s]*))").arg(QRegularExpression::escape(key)),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(disposition);
    if (!match.hasMatch())
        return {};
    return match.captured(1).isNull() ? match.captured(2) : match.captured(1);
}
} // namespace

// The body is read as if it began with "\r\n", so the first boundary looks like every later one.
CloudFileMultipartReader::CloudFileMultipartReader(const QByteArray &boundary)
    : m_delimiter("\r\n--" + boundary), m_pending("\r\n") {}

QByteArray CloudFileMultipartReader::boundaryOf(const QByteArray &contentType) {
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        return {};
    for (const QByteArray &parameter : contentType.split(';')) {
        const QByteArray trimmed = parameter.trimmed();
        if (!trimmed.toLower().startsWith("boundary="))
            continue;
        QByteArray value = trimmed.mid(9);
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value.size() <= 70 ? value : QByteArray();
    }
    return {};
}

bool CloudFileMultipartReader::feed(QByteArrayView bytes) {
    if (m_state == State::Failed)
        return false;
    if (m_state == State::Done)
        return true; // the epilogue is ignored
    m_pending.append(bytes);
    m_largestBuffered = qMax(m_largestBuffered, m_pending.size());
    for (bool progressed = true; progressed;) {
        progressed = false;
        if (!step(progressed)) {
            m_state = State::Failed;
            m_pending.clear();
            return false;
        }
    }
    return true;
}

bool CloudFileMultipartReader::step(bool &progressed) {
    switch (m_state) {
    case State::Preamble:
    case State::Data: {
        const qsizetype at = m_pending.indexOf(m_delimiter);
        // Without a boundary in sight everything but a possible start of one is passed on.
        const qsizetype usable = at >= 0 ? at : qMax<qsizetype>(0, m_pending.size() - (m_delimiter.size() - 1));
        if (m_state == State::Data && usable > 0 && !onPartData(QByteArrayView(m_pending).first(usable)))
            return false;
        if (at < 0) {
            m_pending.remove(0, usable);
            return true;
        }
        if (m_state == State::Data && !onPartEnd())
            return false;
        m_pending.remove(0, at + m_delimiter.size());
        m_state = State::AfterBoundary;
        progressed = true;
        return true;
    }
    case State::AfterBoundary:
        if (m_pending.size() < 2)
            return true;
        if (m_pending.startsWith("--")) {
            m_state = State::Done;
            m_pending.clear();
            return true;
        }
        if (!m_pending.startsWith("\r\n"))
            return false;
        m_pending.remove(0, 2);
        m_state = State::Head;
        progressed = true;
        return true;
    case State::Head: {
        // A part without head lines starts right with the blank line.
        const qsizetype end = m_pending.startsWith("\r\n") ? 0 : m_pending.indexOf("\r\n\r\n");
        if (end < 0)
            return m_pending.size() <= kMaxHeadBytes;
        if (!readHead(end))
            return false;
        m_pending.remove(0, end == 0 ? 2 : end + 4);
        m_state = State::Data;
        progressed = true;
        return true;
    }
    case State::Done:
    case State::Failed:
        return true;
    }
    return true;
}

bool CloudFileMultipartReader::readHead(qsizetype end) {
    PartHead head;
    for (const QByteArray &line : m_pending.left(end).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || line.left(colon).trimmed().toLower() != "content-disposition")
            continue;
        const QString disposition = QString::fromUtf8(line.mid(colon + 1).trimmed());
        head.name = multipartParameter(disposition, QStringLiteral("name"));
        head.fileName = multipartParameter(disposition, QStringLiteral("filename"));
    }
    return onPartBegin(head);
}

} // namespace kivo::dev::cloud
