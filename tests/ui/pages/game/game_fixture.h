#pragma once

#include "api_test_bed.h"
#include "ui/front_toaster.h"

#include "images/image_loader.h"
#include "navigation/navigator.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QVariant>
#include <memory>

namespace kivo::test {

// Records where a page navigates, with the extra value; the current path is what a test sets.
class GameNavigator : public Navigator {
public:
    struct Go {
        QString path;
        QVariantMap extra;
    };
    void go(const QString &path, const QVariant &extra) override { gone.append({path, extra.toMap()}); }
    QString currentPath() const override { return path; }
    bool hasContext() const override { return true; }

    QString path;
    QList<Go> gone;
};

inline QJsonObject gameJson(const QString &id, const QString &title, const QString &classId = QStringLiteral("c1")) {
    return {{"id", id},
            {"title", title},
            {"icon", QStringLiteral("http://127.0.0.1:1/icon.png")},
            {"background", QStringLiteral("http://127.0.0.1:1/bg.png")},
            {"summary", title + QStringLiteral("的口号")},
            {"introduction", title + QStringLiteral("的介绍")},
            {"gameClassId", classId},
            {"hot", 10}};
}

inline QJsonArray gamesJson(const QStringList &ids) {
    QJsonArray out;
    for (const QString &id : ids)
        out.append(gameJson(id, QStringLiteral("游戏") + id));
    return out;
}

// The fake server, an API client over it, recorded toasts, a navigator, a toaster and a picture loader.
class GamePagesBed : public ApiTestBed {
protected:
    [[nodiscard]] bool startGames() {
        if (!startApi())
            return false;
        navigator = std::make_unique<GameNavigator>();
        images = std::make_unique<ImageLoader>();
        return true;
    }
    void stopGames() {
        images.reset();
        navigator.reset();
        stopApi();
    }

    std::unique_ptr<GameNavigator> navigator;
    FrontToaster toaster;
    std::unique_ptr<ImageLoader> images;
};

} // namespace kivo::test
