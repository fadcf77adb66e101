#pragma once

#include <QWidget>
#include <functional>

class QLabel;

namespace kivo {

class TextButton;

// The compact form of a failed load, for a small area or one that keeps what it showed before: a line of text in
// the error colour followed by a text button "重试" that runs `onRetry`.
class LoadErrorLine : public QWidget {
    Q_OBJECT
public:
    LoadErrorLine(const QString &text, std::function<void()> onRetry, QWidget *parent = nullptr);

    QLabel *textLabel() const { return m_label; }
    TextButton *retryButton() const { return m_retry; }

private:
    QLabel *m_label;
    TextButton *m_retry;
};

} // namespace kivo
