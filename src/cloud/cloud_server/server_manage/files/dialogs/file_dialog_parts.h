#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QHBoxLayout;
class QLabel;
class QWidget;

namespace kivo::cloud {

// The building blocks the file manager's dialogs share: glyph labels, plain-text labels in a given colour, and
// the tinted note boxes of warnings and errors.
class FileDialogParts {
public:
    // A glyph of the icon font as a fixed-size label.
    static QLabel *icon(const QString &name, int size, const QColor &color, QWidget *parent);
    // Plain text (names come from the server) at a size, weight and colour; an invalid colour keeps the theme's.
    static QLabel *text(const QString &text, int pixelSize, QFont::Weight weight, const QColor &color, QWidget *parent);
    // An icon and a wrapped text in `color` on `color` at 10 %, with `radius` corners.
    static QWidget *note(const QString &iconName, const QString &text, const QColor &color, qreal radius, int textSize,
                         QFont::Weight weight, QWidget *parent);
    // The note's text label, for dialogs that change it later.
    static QLabel *noteLabel(QWidget *note);
    // An icon and a title, as a row.
    static QHBoxLayout *titleRow(QLabel *icon, QLabel *title);
};

} // namespace kivo::cloud
