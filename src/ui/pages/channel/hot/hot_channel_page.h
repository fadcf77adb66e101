#pragma once

#include "models/channel/channel_hot_channel.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QTimer;

namespace kivo {

class ApiService;
class AppTextField;
class ImageLoader;
class LoadErrorView;
class Navigator;
class WrapLayout;

// The servers the platform recommends, with a search: one preview card per server, a tap opens it.
class HotChannelPage : public QWidget {
    Q_OBJECT
public:
    HotChannelPage(ApiService &api, ImageLoader *images, Navigator &navigator, QWidget *parent = nullptr);

    static constexpr int kCardWidth = 268;
    static constexpr int kCardHeight = 338;
    static constexpr int kCardSpacing = 20;
    static constexpr int kSearchDelayMs = 500;

    AppTextField *searchField() const { return m_search; }
    const QList<ChannelHotChannel> &channels() const { return m_channels; }
    bool isLoading() const { return m_loading; }
    QWidget *skeleton() const { return m_skeleton; }
    QLabel *emptyLabel() const { return m_empty; }
    // Shown in place of the empty text when a load failed with no cards to show.
    LoadErrorView *errorView() const { return m_error; }
    // The cards in the list's order.
    QList<QWidget *> cards() const;

    // The path a card opens; empty when the server names no channel to open.
    static QString pathOf(const ChannelHotChannel &channel);

private:
    void load();
    QCoro::Task<void> fetch(std::optional<QString> keyword, quint64 ticket);
    void showResult();

    ApiService &m_api;
    ImageLoader *m_images;
    Navigator &m_navigator;
    AppTextField *m_search = nullptr;
    QTimer *m_searchTimer = nullptr;
    QWidget *m_skeleton = nullptr;
    QLabel *m_empty = nullptr;
    LoadErrorView *m_error = nullptr;
    QWidget *m_cardArea = nullptr;
    WrapLayout *m_cardLayout = nullptr;
    QList<ChannelHotChannel> m_channels;
    bool m_loading = false;
    bool m_failed = false;
    RequestGeneration m_requests;
    TaskScope m_tasks;
};

} // namespace kivo
