#pragma once

#include <QAbstractButton>
#include <QColor>

namespace kivo {

class CustomTooltip;

// Backgrounds of a window button; idle it is transparent.
struct CaptionButtonColors {
    QColor hovered;
    QColor pressed;
};

// A window button of the title bar: a glyph on a full-height cell, in the theme's text colour when
// idle and white on the hover or press colour.
class CaptionButton : public QAbstractButton {
    Q_OBJECT
public:
    CaptionButton(const QString &glyph, const CaptionButtonColors &colors, QWidget *parent = nullptr);

    static constexpr int kWidth = 46;
    static constexpr int kHeight = 32;
    static constexpr int kGlyphSize = 16;

    const QString &glyph() const { return m_glyph; }
    void setGlyph(const QString &glyph);
    const CaptionButtonColors &colors() const { return m_colors; }
    QColor backgroundColor() const;
    QColor glyphColor() const;
    bool isHovered() const { return m_hovered || underMouse(); }
    // The system's own caption handling hovers and presses the button on Windows.
    void setHoveredFromSystem(bool hovered);
    // The themed tooltip above the button.
    void setTooltipText(const QString &text);
    QString tooltipText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_glyph;
    CaptionButtonColors m_colors;
    bool m_hovered = false;
    CustomTooltip *m_tooltip = nullptr;
};

} // namespace kivo
