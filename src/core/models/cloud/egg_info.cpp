#include "models/cloud/egg_info.h"

#include "models/cloud/tolerant_json.h"
#include "services/api_exception.h"
#include "utils/ordered_json.h"

namespace kivo::cloud {

namespace {
const QString kDockerImagesKey = QStringLiteral("dockerImages");

QList<std::pair<QString, QString>> decodeDockerImages(const QJsonValue &value) {
    // Kept in the order received, as the runtime choice lists them; a QJsonObject would sort the labels.
    const auto members = value.isString() ? json::objectMembersInOrder(value.toString().toUtf8()) : std::nullopt;
    if (!members)
        throw JsonError(QStringLiteral("字段 %1 类型错误，应为 JSON 对象文本").arg(kDockerImagesKey));
    QList<std::pair<QString, QString>> images;
    images.reserve(members->size());
    for (const auto &[label, image] : *members)
        images.append({label, TypeConverter::parseString(image)});
    return images;
}
} // namespace

EggInfo EggInfo::fromJson(const QJsonObject &json) {
    EggInfo egg;
    egg.id = tolerant::integer(json, QStringLiteral("id"));
    egg.name = tolerant::text(json, QStringLiteral("name"));
    const QJsonValue images = json.value(kDockerImagesKey);
    if (!images.isUndefined() && !images.isNull())
        egg.dockerImages = decodeDockerImages(images);
    return egg;
}

QJsonObject EggInfo::toJson() const {
    QJsonValue images;
    if (dockerImages) {
        QJsonObject object;
        for (const auto &[label, image] : *dockerImages)
            object.insert(label, image);
        images = object;
    }
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {kDockerImagesKey, images}};
}

} // namespace kivo::cloud
