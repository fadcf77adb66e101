#pragma once

#include "utils/task_scope.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLineEdit;
class QTimer;

namespace kivo {

class TextButton;

// A one-line code field with a send-code button inside its right end. After a code was sent the
// button counts down and stays disabled until the count ends.
class VerifyCodeInput : public QWidget {
    Q_OBJECT
public:
    // Completes with true when a code was sent. It must always complete: a captcha or request the
    // user abandons completes with false (a throw counts as false too).
    using SendCode = std::function<QCoro::Task<bool>()>;

    struct Options {
        QString hintText = QStringLiteral("请输入验证码");
        SendCode onSend;
        int seconds = 60;
        QString buttonText = QStringLiteral("发送验证码");
        std::optional<int> width; // the button's box
        QString prefixIcon;       // an icon name, or empty
    };

    explicit VerifyCodeInput(Options options, QWidget *parent = nullptr);

    // The caller's code lives in the field.
    QLineEdit *field() const { return m_field; }
    TextButton *sendButton() const { return m_button; }
    int countdown() const { return m_countdown; }
    void setTickIntervalMs(int ms);

    QSize sizeHint() const override;

signals:
    // Enter in the field.
    void submitted(const QString &text);
    void countdownChanged(int countdown);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void requestCode();
    static QCoro::Task<void> runSend(VerifyCodeInput *self, SendCode send);
    void startCountdown();
    void tick();
    void showCountdown();

    Options m_options;
    QLineEdit *m_field = nullptr;
    TextButton *m_button = nullptr;
    QTimer *m_timer = nullptr;
    int m_countdown = 0;
    TaskScope m_tasks;
};

} // namespace kivo
