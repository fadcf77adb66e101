#pragma once

#include <QLabel>
#include <QString>

namespace kivo {

// A text that a click puts on the clipboard, confirmed by a success toast.
class CopyLabel : public QLabel {
    Q_OBJECT
public:
    CopyLabel(const QString &text, QString copiedToast, QWidget *parent = nullptr);

    void copy();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_copiedToast;
};

} // namespace kivo
