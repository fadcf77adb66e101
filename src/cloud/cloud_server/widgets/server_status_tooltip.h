#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace kivo {

class PopupOverlay;
enum class PopupDirection;

// The legend of the server states: a heading and nine rows, each a state's label chip in its colour beside
// (the last: above) what the state means. Shown in a hover popup by the status chips.
class ServerStatusTooltip : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString label;
        QColor color;
        QString explanation;
    };

    static constexpr int kWidth = 320; // within the legend's 280 to 340
    static constexpr int kRowCount = 9;

    explicit ServerStatusTooltip(QWidget *parent = nullptr);

    // The rows in order, coloured from the current theme's server-state colours.
    static QList<Row> rows();
    static QString heading();

    // Wraps `chip` so the legend shows while the pointer is over it, beside the chip in `direction`
    // moved by `offset`. The legend is built anew each time it shows, so it follows the theme.
    static PopupOverlay *attachTo(QWidget *chip, PopupDirection direction, QPoint offset, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace kivo
