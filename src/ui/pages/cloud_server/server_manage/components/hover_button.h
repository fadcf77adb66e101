#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

namespace kivo::cloud {

// The outlined button of a rented server's pages: filled with its colour under the pointer, with the icon and
// label turning to the on-accent colour. Without an action it is disabled and never fills. (Not the kit's
// HoverButton, which fills with the primary colour around any content.)
class HoverButton : public QWidget {
    Q_OBJECT
public:
    using ColorOf = std::function<QColor()>;

    HoverButton(const QString &label, ColorOf color, const QString &icon, std::function<void()> onTap,
                QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QColor color() const { return m_color(); }
    bool isHovered() const { return m_hovered; }
    // What the icon and label are drawn in right now.
    QColor contentColor() const;
    bool isFilled() const { return m_hovered && isEnabled(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QFont labelFont() const;

    QString m_label;
    ColorOf m_color;
    QString m_icon;
    std::function<void()> m_onTap;
    bool m_hovered = false;
};

} // namespace kivo::cloud
