#pragma once

#include <QWidget>
#include <functional>

namespace kivo {

// What the router shows when no route matches or a navigation redirects too often.
class ErrorPage : public QWidget {
    Q_OBJECT
public:
    ErrorPage(const QString &message, std::function<void()> goHome, QWidget *parent = nullptr);

    QString errorText() const { return m_error; }

private:
    QString m_error;
};

} // namespace kivo
