#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

namespace kivo {

class CustomTooltip;

struct RoleTagOptions {
    QString roleName;
    QString roleColor;
    std::optional<QString> roleColorType;
    bool fixedWidth = false; // 100 px wide; else it takes the width its place gives it
    int height = 32;
    int horizontalPadding = 16;
    int fontSize = 13;
};

// A role as a pill with its name in the role's colour, or in its two colours for a gradient role.
// Hovering shows the whole name above it.
class RoleTag : public QWidget {
    Q_OBJECT
public:
    explicit RoleTag(RoleTagOptions options, QWidget *parent = nullptr);

    // The colours a tag draws: one (first == second, gradient false) or a gradient.
    struct Colors {
        QColor first;
        QColor second;
        bool gradient = false;
    };
    static Colors colorsFor(const QString &roleColor, const std::optional<QString> &roleColorType);

    const RoleTagOptions &options() const { return m_options; }
    CustomTooltip *tooltip() const { return m_tooltip; }
    // The name as drawn now, elided to the pill.
    QString shownText() const;

    static constexpr int kFixedWidth = 100;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont nameFont() const;

    RoleTagOptions m_options;
    CustomTooltip *m_tooltip;
};

} // namespace kivo
