#pragma once

#include "utils/request_generation.h"

#include <QDebug>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;

namespace kivo {

// A view that loads by itself: its placeholder while loading, the error text with "重试" after a failure, a
// centred empty text, or its content. Only the shown part takes room.
class LoadStateView : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, error, empty, content };
    enum class RetryLook { raised, text };

    // The look of a view that is a page's whole content area: each state centred in it, under an icon and a bold
    // title; the empty state may offer a button.
    struct PageLook {
        QString errorTitle;
        QString emptyIcon;
        QString emptyTitle;
        QString emptyAction; // none: no button
        std::function<void()> onEmptyAction;
    };

    struct Options {
        QString emptyText;
        std::function<void()> onRetry;
        RetryLook retryLook = RetryLook::raised;
        int margin = 20;   // above and below the error and the empty text
        int retryGap = 10; // between the error text and "重试"
        std::optional<PageLook> page;
        bool emptyState = true; // false: an empty list shows the (empty) content
    };

    // A reply listing more records than this is refused as a failed load: a card per record would take the
    // window and the memory.
    static constexpr qsizetype kMostRecords = 2000;
    static QString tooManyRecords(qsizetype count);

    template <typename T> using Fetch = std::function<QCoro::Task<QList<T>>()>;
    template <typename T> using Loaded = std::function<void(const QList<T> &)>;

    LoadStateView(QWidget *placeholder, QWidget *content, Options options, QWidget *parent = nullptr);

    State state() const { return m_state; }
    bool isLoading() const { return m_state == State::loading; }
    void showLoading();
    void showError(const QString &text);
    void showEmpty();
    void showContent();
    // The text under the empty state's title (the page look) or in its place.
    void setEmptyText(const QString &text);
    void setEmptyActionVisible(bool visible);

    // Loads a list: the placeholder meanwhile, then the failure's text after `failure` (also to the debug output;
    // a list over kMostRecords fails too),
    // the empty text or the content, which `loaded` fills with the list. Only the latest load's reply is applied;
    // the task ends when this load has ended, applied or not.
    template <typename T> QCoro::Task<void> load(Fetch<T> fetch, QString failure, Loaded<T> loaded) {
        showLoading();
        return runLoad<T>(this, m_generation.next(), std::move(fetch), std::move(failure), std::move(loaded));
    }

    QWidget *placeholder() const { return m_placeholder; }
    QWidget *content() const { return m_content; }
    QLabel *errorLabel() const { return m_errorLabel; }
    QLabel *emptyLabel() const { return m_emptyLabel; }
    QWidget *retryButton() const { return m_retry; }
    QWidget *emptyAction() const { return m_emptyAction; }

private:
    template <typename T>
    static QCoro::Task<void> runLoad(QPointer<LoadStateView> self, quint64 ticket, Fetch<T> fetch, QString failure,
                                     Loaded<T> loaded) {
        std::optional<QList<T>> list;
        QString error;
        try {
            auto fetching = fetch();
            list = co_await fetching;
        } catch (const std::exception &e) {
            error = failure + QString::fromUtf8(e.what());
        }
        if (!self || !self->m_generation.isCurrent(ticket))
            co_return;
        if (list && list->size() > kMostRecords) {
            error = failure + tooManyRecords(list->size());
            list.reset();
        }
        if (!list) {
            qDebug().noquote() << error;
            self->showError(error);
            co_return;
        }
        if (list->isEmpty() && self->m_emptyState)
            self->showEmpty();
        else
            self->showContent();
        if (loaded)
            loaded(*list);
    }
    void buildSectionStates(const Options &options);
    void buildPageStates(const PageLook &look, const std::function<void()> &retry);
    void apply();

    State m_state = State::loading;
    bool m_emptyState = true;
    RequestGeneration m_generation;
    QWidget *m_placeholder;
    QWidget *m_content;
    QWidget *m_error = nullptr;
    QLabel *m_errorLabel = nullptr;
    QWidget *m_retry = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QWidget *m_emptyAction = nullptr;
};

} // namespace kivo
