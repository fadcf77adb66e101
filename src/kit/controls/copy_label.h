#pragma once

#include <QLabel>
#include <QString>

namespace kivo {

class Toaster;

// A text that a click puts on the clipboard, confirmed by a success toast.
class CopyLabel : public QLabel {
    Q_OBJECT
public:
    CopyLabel(const QString &text, QString copiedToast, Toaster &toasts, QWidget *parent = nullptr);

    void copy();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_copiedToast;
    Toaster &m_toasts;
};

} // namespace kivo
