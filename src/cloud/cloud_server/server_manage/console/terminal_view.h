#pragma once

#include "terminal/terminal_cell.h"
#include "terminal/terminal_model.h"
#include "terminal/terminal_selection.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QRawFont>
#include <QTimer>
#include <array>

namespace kivo {

class Toaster;

// A read-only painted view of a server's console: only the visible rows of the model are drawn, a burst of
// output repaints at most once per frame, and the view fits the model's rows to its own height (the view shown
// last sets them). The columns only ever grow, so no view cuts the lines another shows; a narrower view scrolls
// sideways. Dragging selects through the shared selection; a right click copies the selection. Keys, mouse reports and
// links never reach the terminal or the server.
class TerminalView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kFontPixelSize = 13;
    static constexpr double kLineHeight = 1.2;
    static constexpr int kPaddingY = 12;
    static constexpr int kDefaultFrameMs = 16;

    explicit TerminalView(Toaster *toasts, QWidget *parent = nullptr);

    // Both may be null: the view then shows the empty console.
    void setTerminal(TerminalModel *model, TerminalSelection *selection);
    TerminalModel *model() const { return m_model; }
    TerminalSelection *selection() const { return m_selection; }
    void setFrameIntervalMs(int ms) { m_frame.setInterval(ms); }

    int lineHeight() const { return m_lineHeight; }
    double cellWidth() const { return m_cellWidth; }
    // The first model row at the top of the view.
    int topRow() const;
    // The first model column at the view's left edge.
    int leftColumn() const;
    int visibleRows() const;
    int visibleColumns() const;
    bool followsOutput() const;
    // The text the view shows in one of its rows (0 at the top), cut at its edges, trailing blanks trimmed.
    QString shownText(int viewRow) const;
    // How often the view painted; for tests and the benchmark.
    int paintCount() const { return m_paints; }
    // The model point under a viewport position.
    TerminalPoint pointAt(const QPoint &viewportPos) const;
    // The basic colour for a palette index 0 to 15.
    static QColor paletteColor(int index);
    // What a cell is drawn in: its basic colour by index, else its own colour, else the default.
    static QColor foregroundOf(const TerminalCell &cell);
    static QColor backgroundOf(const TerminalCell &cell);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void onModelChanged();
    void onRowsDropped(int count);
    void flushFrame();
    void fitModel();
    void updateScrollBar(bool keepBottom);
    void copySelection();
    // `font` is the look the painter's font has (an index into m_fonts), -1 for none yet.
    void paintRow(QPainter &p, int modelRow, int y, int &font);

    QPointer<TerminalModel> m_model;
    QPointer<TerminalSelection> m_selection;
    Toaster *m_toasts;
    QFont m_font;
    // Draws printable ASCII at one cell a character without shaping it; false when the font lacks a glyph.
    bool drawAscii(QPainter &p, int look, QPointF origin, const QString &text);

    // The font in each look, by bold + 2 * italic + 4 * underline: made once, as each new font is looked up again.
    std::array<QFont, 8> m_fonts;
    // The same fonts' glyphs for printable ASCII, looked up on first use; index 0 means the glyph is missing.
    struct AsciiGlyphs {
        QRawFont font;
        std::array<quint32, 128> glyphs{};
        bool loaded = false;
    };
    std::array<AsciiGlyphs, 8> m_ascii;
    QList<QPointF> m_cellPositions;
    int m_lineHeight = 16;
    double m_cellWidth = 8;
    int m_ascent = 12;
    QTimer m_frame;
    bool m_dirty = false;
    bool m_selecting = false;
    int m_paints = 0;
    QMetaObject::Connection m_modelConnection;
    QMetaObject::Connection m_dropConnection;
    QMetaObject::Connection m_selectionConnection;
};

} // namespace kivo
