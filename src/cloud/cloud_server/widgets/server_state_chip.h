#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace kivo {

// A server state's label chip: the label in the state's colour, bold, on that colour at 20 % with a
// 1-pixel border in it.
class ServerStateChip : public QWidget {
    Q_OBJECT
public:
    // `pixelSize` 0: the theme's smallest label size.
    ServerStateChip(const QString &text, const QColor &color, int pixelSize = 0, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    void setState(const QString &text, const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont chipFont() const;

    QString m_text;
    QColor m_color;
    int m_pixelSize;
};

} // namespace kivo
