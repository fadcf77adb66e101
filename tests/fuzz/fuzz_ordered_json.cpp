// The in-order reader of a JSON object's members (runtime images arrive as such a text). Whatever it returns must
// agree with the object Qt reads from the same bytes: every key once, each with the object's value.
#include "fuzz_support.h"
#include "models/cloud/egg_info.h"
#include "utils/ordered_json.h"

#include <QHash>
#include <QSet>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray text = kivo::fuzz::bytes(data, size);
    const auto members = kivo::json::objectMembersInOrder(text);
    const auto object = kivo::fuzz::jsonObject(text);
    if (members.has_value() != object.has_value())
        std::abort();
    if (members) {
        QHash<QString, QJsonValue> values;
        for (auto it = object->begin(); it != object->end(); ++it)
            values.insert(it.key(), it.value());
        if (members->size() != values.size())
            std::abort();
        QSet<QString> keys;
        for (const auto &[key, value] : *members) {
            if (keys.contains(key) || values.value(key) != value)
                std::abort();
            keys.insert(key);
        }
    }
    kivo::fuzz::tolerate([&] {
        const auto egg =
            kivo::cloud::EggInfo::fromJson(QJsonObject{{QStringLiteral("dockerImages"), QString::fromUtf8(text)}});
        (void)egg.toJson();
    });
    return 0;
}
