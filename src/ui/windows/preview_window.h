#pragma once

#include <QWidget>

class QFrame;

namespace kivo {

// The content of the secondary preview window: a card of unread-message samples.
class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget *parent = nullptr);

    struct Sample {
        QString glyph;
        QString title;
        QString text;
        QString time;
        int count;
    };
    static const QList<Sample> &samples();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildPreviewContent();
    QWidget *buildMessageItem(const Sample &sample, QWidget *parent);
};

} // namespace kivo
