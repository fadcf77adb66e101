#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;

namespace kivo {

// A view that loads by itself: its placeholder while loading, the error text with "重试" after a failure, a
// centred empty text, or its content. Only the shown part takes room.
class LoadStateView : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, error, empty, content };
    enum class RetryLook { raised, text };

    struct Options {
        QString emptyText;
        std::function<void()> onRetry;
        RetryLook retryLook = RetryLook::raised;
        int margin = 20;   // above and below the error and the empty text
        int retryGap = 10; // between the error text and "重试"
    };

    LoadStateView(QWidget *placeholder, QWidget *content, Options options, QWidget *parent = nullptr);

    State state() const { return m_state; }
    void showLoading();
    void showError(const QString &text);
    void showEmpty();
    void showContent();

    QWidget *placeholder() const { return m_placeholder; }
    QWidget *content() const { return m_content; }
    QLabel *errorLabel() const { return m_errorLabel; }
    QLabel *emptyLabel() const { return m_emptyLabel; }
    QWidget *retryButton() const { return m_retry; }

private:
    void apply();

    State m_state = State::loading;
    QWidget *m_placeholder;
    QWidget *m_content;
    QWidget *m_error = nullptr;
    QLabel *m_errorLabel = nullptr;
    QWidget *m_retry = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_emptyLabel = nullptr;
};

} // namespace kivo
