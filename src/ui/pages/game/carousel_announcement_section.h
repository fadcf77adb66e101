#pragma once

#include "api/game/game_class_api.h"
#include "models/game/carousel_game_item.h"
#include "models/game/game_notice.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QList>
#include <QUrl>
#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace kivo {

class GameCarousel;
class ImageLoader;
class Toaster;

// The top row of the hot games page: the carousel of hot games (7 parts of the width) beside the panel
// of platform notices (3 parts), which loads the notices itself and offers a retry when that fails.
class CarouselAnnouncementSection : public QWidget {
    Q_OBJECT
public:
    enum class NoticeState { loading, failed, empty, listed };
    using GameTap = std::function<void(const QString &id, const QString &title, const QString &gameClassId)>;
    // Opens an address in the browser; false when the system cannot.
    using LinkOpener = std::function<bool(const QUrl &)>;

    CarouselAnnouncementSection(QList<CarouselGameItem> games, GameTap onGameTap, GameClassApi api, Toaster &toasts,
                                ImageLoader &images, QWidget *parent = nullptr);

    GameCarousel *carousel() const { return m_carousel; }
    NoticeState noticeState() const { return m_noticeState; }
    // The notice rows in the order shown.
    QList<QWidget *> noticeRows() const { return m_rows; }
    void setLinkOpener(LinkOpener opener) { m_openLink = std::move(opener); }

    // Opens a notice by its type: "textarea" in the HTML dialog, "link" in the browser (http and https only).
    QCoro::Task<void> openNotice(GameNotice notice);

private:
    QCoro::Task<void> loadNotices();
    void showNotices(const QList<GameNotice> &notices);
    void setNoticeState(NoticeState state);
    QWidget *buildPanel();
    void openLink(const QString &content);

    GameClassApi m_api;
    Toaster &m_toasts;
    GameCarousel *m_carousel = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_error = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listColumn = nullptr;
    QList<QWidget *> m_rows;
    NoticeState m_noticeState = NoticeState::loading;
    RequestGeneration m_generation;
    LinkOpener m_openLink;
    TaskScope m_tasks;
};

} // namespace kivo
