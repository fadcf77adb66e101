#pragma once

#include <QWidget>

class QFrame;

namespace kivo {

class OverlayHost;

// "正在退出...": a card with a spinner over a dark barrier that cannot be dismissed.
class ExitProgressDialog : public QWidget {
    Q_OBJECT
public:
    static ExitProgressDialog *open(OverlayHost *host);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit ExitProgressDialog(OverlayHost *host);
    QFrame *m_card;
};

} // namespace kivo
