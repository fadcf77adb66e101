// The conversation cache's rows, as SQLite hands them over from a file any program can change: each column may
// hold any kind of value (the file's own table may declare any types), or be missing. A row that reads is shown in
// the conversation list (its time as the list writes it) and can be written back.
#include "fuzz_support.h"
#include "repositories/friend_session_repository.h"
#include "utils/date_formatter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QtEndian>
#include <cstring>

namespace {

// Reads the input front to back; past its end every read gives zeros.
class Input {
public:
    Input(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    quint8 byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    QByteArray bytes(size_t count) {
        const size_t taken = std::min(count, m_size - m_at);
        QByteArray out(reinterpret_cast<const char *>(m_data + m_at), qsizetype(taken));
        m_at += taken;
        return out;
    }
    quint64 word() {
        QByteArray raw = bytes(8);
        raw.resize(8, '\0');
        return qFromLittleEndian<quint64>(raw.constData());
    }
    // A length that may reach far into the input, so long values are found too.
    size_t length() { return size_t(byte()) | (size_t(byte()) << 8); }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

// One column's value in each of the forms SQLite's driver gives: none at all, NULL, an integer, a real, text
// (decoded from UTF-8 as the driver does) or a blob.
void readColumn(Input &in, const QString &name, kivo::DatabaseRow &row) {
    switch (in.byte() % 6) {
    case 0:
        return;
    case 1:
        row.insert(name, QVariant());
        return;
    case 2:
        row.insert(name, qlonglong(in.word()));
        return;
    case 3: {
        const quint64 bits = in.word();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        row.insert(name, value);
        return;
    }
    case 4:
        row.insert(name, QString::fromUtf8(in.bytes(in.length())));
        return;
    default:
        row.insert(name, in.bytes(in.length()));
        return;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    static QCoreApplication app(*argc, *argv);
    // A fixed hour: the list's time text does not depend on when the fuzzer runs.
    kivo::DateFormatter::setClock([] { return QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Input in(data, size);
    kivo::DatabaseRow row;
    for (const char *column :
         {"id", "type", "lastMessage", "lastTime", "userId", "title", "picture", "userNum", "online"})
        readColumn(in, QString::fromLatin1(column), row);
    kivo::fuzz::tolerate([&] {
        const kivo::FriendSession session = kivo::FriendSessionRepository::fromRow(row);
        if (session.lastTime.isValid())
            (void)kivo::DateFormatter::getMessageListTime(session.lastTime);
        (void)session.toJson();
        (void)kivo::FriendSessionRepository::toRow(session);
    });
    return 0;
}
