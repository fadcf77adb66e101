#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace kivo::cloud {

// The deployment package a rented server runs, with the runtime images it offers.
struct EggInfo {
    qint64 id = 0;
    QString name;
    // Display label and image reference, in the order the server lists them; nothing when it sent none.
    std::optional<QList<std::pair<QString, QString>>> dockerImages;

    // "dockerImages" arrives as the text of a JSON object. Anything else but missing or null throws JsonError:
    // the only reading of a server record that can fail.
    static EggInfo fromJson(const QJsonObject &json);
    // "dockerImages" as the decoded object (or null), not as text.
    QJsonObject toJson() const;
};

} // namespace kivo::cloud
