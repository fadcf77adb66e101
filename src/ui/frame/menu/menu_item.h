#pragma once

#include "controls/tap_area.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QSvgRenderer;
class QVariantAnimation;

namespace kivo {

class CustomTooltip;

// One entry of the side menu: a 72 × 56 cell (48 high with 4 pixels above and below) with a 48 × 48
// rounded box, a 26-pixel icon, the active bar, hover and press effects and an optional badge.
// Exactly one icon kind is drawn, in the order custom icon, picture, glyph. Tab reaches it, Enter and Space
// open it like a click.
class MenuItem : public QWidget {
    Q_OBJECT
public:
    explicit MenuItem(const QString &label = {}, QWidget *parent = nullptr);
    ~MenuItem() override;

    static constexpr int kWidth = 72;
    static constexpr int kCellHeight = 48;
    static constexpr int kMargin = 4;
    static constexpr int kBoxSize = 48;
    static constexpr int kIconSize = 26;
    static constexpr qreal kHoverScale = 1.1;
    static constexpr int kHoverMs = 200;

    void setIcon(const QString &glyph);
    void setSvgAsset(const QString &path);
    // Takes ownership; the view is shown in the box and grows with the hover like the other icons.
    void setCustomIcon(QWidget *icon);
    void setActive(bool active);
    void setLabel(const QString &label);
    void setBadgeCount(std::optional<int> count);
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }

    const QString &icon() const { return m_glyph; }
    const QString &svgAsset() const { return m_svgAsset; }
    QWidget *customIcon() const { return m_custom; }
    bool isActive() const { return m_active; }
    const QString &label() const { return m_label; }
    std::optional<int> badgeCount() const { return m_badgeCount; }
    // What the badge reads; empty when no badge is drawn.
    QString badgeText() const;
    bool isHovered() const { return m_hovered; }
    bool isPressed() const { return tapPressed(this); }
    qreal iconScale() const { return m_scale; }
    // The colour the icon is drawn in now.
    QColor iconColor() const;
    QWidget *badge() const { return m_badge; }
    CustomTooltip *tooltip() const { return m_tooltip; }
    // The box and the badge in the item's coordinates.
    static QRect boxRect();
    QRectF badgeRect() const;

    QSize sizeHint() const override;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void activate();
    void animateScale(qreal target);
    void placeCustomIcon();
    void drawSvg(QPainter &painter, const QRectF &target, const QColor &color);

    QString m_label;
    QString m_glyph;
    QString m_svgAsset;
    std::unique_ptr<QSvgRenderer> m_svg;
    QPointer<QWidget> m_custom;
    bool m_active = false;
    std::optional<int> m_badgeCount;
    std::function<void()> m_onTap;
    bool m_hovered = false;
    qreal m_scale = 1.0;
    QVariantAnimation *m_animation = nullptr;
    QWidget *m_badge = nullptr;
    CustomTooltip *m_tooltip = nullptr;
};

} // namespace kivo
