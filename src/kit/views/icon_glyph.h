#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

namespace kivo {

// One icon-font glyph painted at paint time, so it follows theme changes (a pixmap would keep the colour
// of the theme it was made in).
class IconGlyph : public QWidget {
    Q_OBJECT
public:
    using ColorOf = std::function<QColor()>;

    IconGlyph(const QString &icon, int size, ColorOf color, QWidget *parent = nullptr);

    void setIcon(const QString &icon);
    QString icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    ColorOf m_color;
};

} // namespace kivo
