#include "models/cloud/egg_info.h"

#include "models/cloud/tolerant_json.h"
#include "services/api_exception.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace kivo::cloud {

namespace {
const QString kDockerImagesKey = QStringLiteral("dockerImages");

QMap<QString, QString> decodeDockerImages(const QJsonValue &value) {
    QJsonParseError error{};
    const QJsonDocument document =
        value.isString() ? QJsonDocument::fromJson(value.toString().toUtf8(), &error) : QJsonDocument();
    if (!value.isString() || error.error != QJsonParseError::NoError || !document.isObject())
        throw JsonError(QStringLiteral("字段 %1 类型错误，应为 JSON 对象文本").arg(kDockerImagesKey));
    QMap<QString, QString> images;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        images.insert(it.key(), TypeConverter::parseString(it.value()));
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
        for (auto it = dockerImages->begin(); it != dockerImages->end(); ++it)
            object.insert(it.key(), it.value());
        images = object;
    }
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {kDockerImagesKey, images}};
}

} // namespace kivo::cloud
