#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

namespace kivo::dev::cloud {

// Reads a multipart/form-data body as it arrives and hands each part's bytes on at once; between calls it holds
// no more than the tail that may be the start of the next boundary (or a part's head), so a body of any size
// passes through in bounded memory.
class CloudFileMultipartReader {
public:
    struct PartHead {
        QString name;
        QString fileName; // empty when the part names no file
    };

    explicit CloudFileMultipartReader(const QByteArray &boundary);
    // The boundary of a "multipart/form-data; boundary=..." content type; empty when there is none.
    static QByteArray boundaryOf(const QByteArray &contentType);

    // A false return from a callback stops the reading (`feed` then fails).
    std::function<bool(const PartHead &)> onPartBegin;
    std::function<bool(QByteArrayView)> onPartData;
    std::function<bool()> onPartEnd;

    // The next bytes of the body; false when the body is malformed or a callback refused.
    bool feed(QByteArrayView bytes);
    // The closing boundary has been read.
    bool isComplete() const { return m_state == State::Done; }
    // The most bytes held at once (the kept tail plus the bytes just fed).
    qsizetype largestBuffered() const { return m_largestBuffered; }

    static constexpr qsizetype kMaxHeadBytes = 16 * 1024;

private:
    enum class State { Preamble, AfterBoundary, Head, Data, Done, Failed };
    bool step(bool &progressed);
    bool readHead(qsizetype end);

    QByteArray m_delimiter; // "\r\n--" + boundary
    QByteArray m_pending;
    State m_state = State::Preamble;
    qsizetype m_largestBuffered = 0;
};

} // namespace kivo::dev::cloud
