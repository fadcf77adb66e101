#include "models/captcha/block_puzzle.h"

#include "utils/json_reader.h"

namespace kivo {

BlockPuzzle BlockPuzzle::fromJson(const QJsonObject &json) {
    return {json::optString(json, QStringLiteral("originalImageBase64")),
            json::optString(json, QStringLiteral("jigsawImageBase64")), json::optString(json, QStringLiteral("token"))};
}

QJsonObject BlockPuzzle::toJson() const {
    return {{"originalImageBase64", originalImageBase64}, {"jigsawImageBase64", jigsawImageBase64}, {"token", token}};
}

QJsonObject BlockPuzzlePoint::toJson() const { return {{"x", x}, {"y", y}}; }

} // namespace kivo
