#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace kivo {

class CustomTooltip;

// A 20-pixel icon in a 40-pixel button: the primary colour and a faint fill while hovered.
class HoverIconButton : public QWidget {
    Q_OBJECT
public:
    HoverIconButton(const QString &icon, const QString &tooltip, std::function<void()> onPressed,
                    QWidget *parent = nullptr);

    void setIcon(const QString &icon, const QString &tooltip);
    QString icon() const { return m_icon; }
    QString tooltip() const;
    bool isHovered() const { return m_hovered; }

    void click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_icon;
    std::function<void()> m_onPressed;
    CustomTooltip *m_tooltip;
    bool m_hovered = false;
};

} // namespace kivo
