#pragma once

#include <QLabel>
#include <QString>

namespace kivo {

class Toaster;

// A text that a click, or Enter or Space with the focus on it, puts on the clipboard, confirmed by a success toast.
class CopyLabel : public QLabel {
    Q_OBJECT
public:
    CopyLabel(const QString &text, QString copiedToast, Toaster &toasts, QWidget *parent = nullptr);

    void copy();

private:
    QString m_copiedToast;
    Toaster &m_toasts;
};

} // namespace kivo
