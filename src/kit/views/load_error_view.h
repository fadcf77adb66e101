#pragma once

#include <QWidget>
#include <functional>

class QLabel;

namespace kivo {

class AppButton;
class ThemedIcon;

// A failed load: a centred line of text over a filled "重试" button that runs `onRetry`. Lists show it in place of
// their empty text, so a failure never reads as "nothing there".
class LoadErrorView : public QWidget {
    Q_OBJECT
public:
    LoadErrorView(const QString &text, std::function<void()> onRetry, QWidget *parent = nullptr);

    AppButton *retryButton() const { return m_retry; }
    QLabel *textLabel() const { return m_label; }
    void setText(const QString &text);
    // Puts an error icon in the error colour above the text, for the pages whose failure shows one.
    void showErrorIcon(int size = 48);
    ThemedIcon *errorIcon() const { return m_icon; }

private:
    ThemedIcon *m_icon = nullptr;
    QLabel *m_label;
    AppButton *m_retry;
};

} // namespace kivo
