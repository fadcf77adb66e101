#pragma once

#include <QWidget>
#include <functional>

class QLabel;

namespace kivo {

class AppButton;

// A failed load: a centred line of text over a filled "重试" button that runs `onRetry`.
class LoadErrorView : public QWidget {
    Q_OBJECT
public:
    LoadErrorView(const QString &text, std::function<void()> onRetry, QWidget *parent = nullptr);

    AppButton *retryButton() const { return m_retry; }

private:
    AppButton *m_retry;
};

} // namespace kivo
