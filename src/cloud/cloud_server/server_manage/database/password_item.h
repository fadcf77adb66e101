#pragma once

#include <QWidget>

class QLabel;

namespace kivo {

class IconButton;
class Toaster;

// The password row of the database details: masked with one "•" per character until the eye shows it; the copy
// button always copies the password itself.
class PasswordItem : public QWidget {
    Q_OBJECT
public:
    PasswordItem(const QString &password, Toaster &toasts, QWidget *parent = nullptr);

    bool isPasswordVisible() const { return m_visible; }
    void setPasswordVisible(bool visible);
    QString shownText() const;
    IconButton *eyeButton() const { return m_eye; }
    IconButton *copyButton() const { return m_copy; }

private:
    QString m_password;
    bool m_visible = false;
    QLabel *m_value;
    IconButton *m_eye;
    IconButton *m_copy;
};

} // namespace kivo
