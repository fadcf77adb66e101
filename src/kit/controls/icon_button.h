#pragma once

#include <QColor>
#include <QString>
#include <QToolButton>
#include <functional>

namespace kivo {

// A glyph of the icon font in a square box, in one of the kit's looks; a click runs its action.
class IconButton : public QToolButton {
    Q_OBJECT
public:
    enum class Look {
        framed, // the style sheet's tool button around the glyph: panels, overlays, the picture viewer
        glyph,  // the glyph alone, without hover or press highlight
        disc,   // a backdrop behind the glyph: a circle, or a rounded square of `radius`; `fill` at rest, if any
        round,  // a filled circle whose fill follows the hover
    };

    struct Style {
        Look look = Look::glyph;
        int box = 0;   // side of the square button; 0: the style sheet's size (framed only)
        int glyph = 0; // side of the glyph, centred in the box
        // Read when painted, so the button follows theme changes. Absent colour: the theme's icon colour.
        std::function<QColor()> color;
        std::function<QColor()> fill;      // round and disc: the backdrop at rest
        std::function<QColor()> hoverFill; // disc and round: under the pointer
        qreal inset = 0;                   // round: the circle's distance from the box's edge
        qreal radius = 0;                  // disc: a rounded square of this radius instead of a circle
    };

    IconButton(const QString &glyph, Style style, std::function<void()> onTap, QWidget *parent = nullptr);

    // The style sheet's tool button around a glyph of `glyph` pixels; an invalid colour: the theme's icon colour.
    static Style framed(int glyph, const QColor &color = {});
    // The glyph alone, filling a box of `size`.
    static Style bare(int size, std::function<QColor()> color);
    // A rounded square in the hover colour under the pointer, the glyph in the icon colour: header buttons.
    static Style wash(int box, int glyph);

    QString glyph() const { return m_glyph; }
    void setGlyph(const QString &glyph);
    const Style &style() const { return m_style; }
    QColor glyphColor() const;
    bool isHovered() const { return m_hovered; }
    // The backdrop painted now; transparent where the look has none.
    QColor backdropColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_glyph;
    Style m_style;
    bool m_hovered = false;
};

} // namespace kivo
