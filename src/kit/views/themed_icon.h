#pragma once

#include <QColor>
#include <QWidget>

namespace kivo {

// An icon of the icon font in a colour of the current theme, read whenever it paints, so it follows
// theme changes (a pixmap drawn once would keep the old theme's colour).
class ThemedIcon : public QWidget {
    Q_OBJECT
public:
    using Colour = QColor (*)();

    ThemedIcon(const QString &name, int size, Colour colour, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    void setColour(Colour colour);
    QColor currentColour() const { return m_colour(); }

    QSize sizeHint() const override { return QSize(m_size, m_size); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    int m_size;
    Colour m_colour;
};

} // namespace kivo
