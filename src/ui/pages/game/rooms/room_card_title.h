#pragma once

#include <QLabel>
#include <QString>

namespace kivo {

// A room card's title: one line cut with an ellipsis at the label's width, the whole title as its tooltip.
class RoomCardTitle : public QLabel {
public:
    explicit RoomCardTitle(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_full; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void relabel();

    QString m_full;
};

} // namespace kivo
