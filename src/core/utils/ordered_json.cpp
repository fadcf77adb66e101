#include "utils/ordered_json.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

namespace kivo::json {

namespace {

// Walks text that QJsonDocument has accepted, so only the object's own layout needs following; every step still
// checks its bounds and gives up on anything unexpected.
class MemberScanner {
public:
    explicit MemberScanner(const QByteArray &text) : m_text(text) {}

    // The raw keys of the outermost object, quotes and escapes included, in order.
    std::optional<QList<QByteArray>> rawKeys() {
        if (m_text.startsWith("\xEF\xBB\xBF"))
            m_pos = 3;
        skipSpace();
        if (!take('{'))
            return std::nullopt;
        QList<QByteArray> keys;
        skipSpace();
        if (take('}'))
            return keys;
        while (true) {
            skipSpace();
            const qsizetype start = m_pos;
            if (!skipString())
                return std::nullopt;
            keys.append(m_text.mid(start, m_pos - start));
            skipSpace();
            if (!take(':') || !skipValue())
                return std::nullopt;
            skipSpace();
            if (take('}'))
                return keys;
            if (!take(','))
                return std::nullopt;
        }
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return m_text.at(m_pos); }
    bool take(char c) {
        if (atEnd() || peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    void skipSpace() {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++m_pos;
    }
    // A string from its opening quote to just after its closing one.
    bool skipString() {
        if (!take('"'))
            return false;
        while (!atEnd()) {
            const char c = peek();
            ++m_pos;
            if (c == '"')
                return true;
            if (c == '\\')
                ++m_pos;
        }
        return false;
    }
    // One value of any kind; nested objects and lists by counting brackets, without recursion.
    bool skipValue() {
        skipSpace();
        int depth = 0;
        while (!atEnd()) {
            const char c = peek();
            if (c == '"') {
                if (!skipString())
                    return false;
            } else if (c == '{' || c == '[') {
                ++depth;
                ++m_pos;
            } else if (c == '}' || c == ']') {
                if (depth == 0)
                    return true; // the end of the object around the value
                --depth;
                ++m_pos;
            } else if (c == ',' && depth == 0) {
                return true;
            } else {
                ++m_pos;
            }
            if (depth == 0 && (c == '"' || c == '}' || c == ']'))
                return true;
        }
        return false;
    }

    const QByteArray &m_text;
    qsizetype m_pos = 0;
};

// A raw key as the parser reads it, so it names the same member of the object.
std::optional<QString> decodeKey(const QByteArray &raw) {
    const QJsonDocument list = QJsonDocument::fromJson('[' + raw + ']');
    if (!list.isArray() || list.array().size() != 1 || !list.array().first().isString())
        return std::nullopt;
    return list.array().first().toString();
}

} // namespace

std::optional<OrderedMembers> objectMembersInOrder(const QByteArray &text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    // Values by walking the object, not by looking keys up: the lookup can miss a key Qt decodes differently from
    // how it sorted it (a byte order mark inside a key).
    const QJsonObject object = document.object();
    QHash<QString, QJsonValue> values;
    for (auto it = object.begin(); it != object.end(); ++it)
        values.insert(it.key(), it.value());
    const auto rawKeys = MemberScanner(text).rawKeys();
    if (!rawKeys)
        return std::nullopt;
    OrderedMembers members;
    members.reserve(values.size());
    QSet<QString> seen;
    for (const QByteArray &raw : *rawKeys) {
        const auto key = decodeKey(raw);
        if (!key || !values.contains(*key))
            return std::nullopt;
        if (seen.contains(*key))
            continue;
        seen.insert(*key);
        members.append({*key, values.value(*key)});
    }
    if (members.size() != values.size())
        return std::nullopt;
    return members;
}

} // namespace kivo::json
