#include "cloud_server/server_manage/console/terminal_view.h"

#include "terminal/terminal_model.h"
#include "terminal/terminal_selection.h"
#include "theme/tokens/server_panel_colors.h"
#include "toasts/toaster.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

QFont terminalFont() {
    QFont font;
    font.setFamilies({QStringLiteral("monospace"), QStringLiteral("Menlo"), QStringLiteral("Monaco"),
                      QStringLiteral("Consolas"), QStringLiteral("Liberation Mono"), QStringLiteral("Courier New"),
                      QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Noto Sans Mono CJK TC"),
                      QStringLiteral("Noto Sans Mono CJK KR"), QStringLiteral("Noto Sans Mono CJK JP"),
                      QStringLiteral("Noto Sans Mono CJK HK"), QStringLiteral("Noto Color Emoji"),
                      QStringLiteral("Noto Sans Symbols"), QStringLiteral("monospace"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(TerminalView::kFontPixelSize);
    return font;
}

bool before(const TerminalPoint &a, const TerminalPoint &b) {
    return a.row < b.row || (a.row == b.row && a.column < b.column);
}

} // namespace

TerminalView::TerminalView(Toaster *toasts, QWidget *parent)
    : QAbstractScrollArea(parent), m_toasts(toasts), m_font(terminalFont()) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // The terminal keeps one width for every view; a narrower view shows it clipped and scrolls sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The area around the viewport (the scroll bars' tracks, transparent in the app's sheet, and the corner between
    // them) is the terminal's too: it takes the terminal's background, so the bars sit on the terminal and no
    // strip of the card, nor anything a page before left there, shows around it.
    QPalette look = palette();
    look.setColor(QPalette::Window, tokens::serverPanel().terminal.background);
    setPalette(look);
    setAutoFillBackground(true);
    const QFontMetricsF metrics(m_font);
    m_lineHeight = int(std::round(kFontPixelSize * kLineHeight));
    m_cellWidth = std::max(1.0, metrics.horizontalAdvance(QLatin1Char('M')));
    m_ascent = int(std::round((m_lineHeight - metrics.height()) / 2 + metrics.ascent()));
    for (int look = 0; look < int(m_fonts.size()); ++look) {
        QFont font = m_font;
        font.setBold(look & 1);
        font.setItalic(look & 2);
        font.setUnderline(look & 4);
        m_fonts[size_t(look)] = font;
    }
    m_frame.setSingleShot(true);
    m_frame.setInterval(kDefaultFrameMs);
    connect(&m_frame, &QTimer::timeout, this, &TerminalView::flushFrame);
    updateScrollBar(true);
}

void TerminalView::setTerminal(TerminalModel *model, TerminalSelection *selection) {
    if (model == m_model && selection == m_selection)
        return;
    disconnect(m_modelConnection);
    disconnect(m_dropConnection);
    disconnect(m_selectionConnection);
    m_model = model;
    m_selection = selection;
    m_selecting = false;
    if (model) {
        m_modelConnection = connect(model, &TerminalModel::changed, this, &TerminalView::onModelChanged);
        m_dropConnection = connect(model, &TerminalModel::rowsDropped, this, &TerminalView::onRowsDropped);
    }
    // Once for the pair, however many views show it: the selection follows its text as rows leave.
    if (model && selection)
        connect(model, &TerminalModel::rowsDropped, selection, &TerminalSelection::dropRows, Qt::UniqueConnection);
    if (selection)
        m_selectionConnection = connect(selection, &TerminalSelection::changed, this, &TerminalView::onModelChanged);
    if (isVisible())
        fitModel();
    updateScrollBar(true);
    viewport()->update();
}

int TerminalView::topRow() const { return verticalScrollBar()->value(); }

int TerminalView::leftColumn() const { return horizontalScrollBar()->value(); }

int TerminalView::visibleRows() const { return std::max(1, (viewport()->height() - 2 * kPaddingY) / m_lineHeight); }

int TerminalView::visibleColumns() const { return std::max(1, int(viewport()->width() / m_cellWidth)); }

bool TerminalView::followsOutput() const { return verticalScrollBar()->value() >= verticalScrollBar()->maximum(); }

QString TerminalView::shownText(int viewRow) const {
    if (!m_model || viewRow < 0 || viewRow >= visibleRows())
        return {};
    const int row = topRow() + viewRow;
    return m_model->text({row, leftColumn()}, {row, leftColumn() + visibleColumns() - 1});
}

TerminalPoint TerminalView::pointAt(const QPoint &pos) const {
    const int rowInView = int(std::floor(double(pos.y() - kPaddingY) / m_lineHeight));
    int row = topRow() + rowInView;
    int column = leftColumn() + int(std::floor(pos.x() / m_cellWidth));
    if (m_model)
        row = std::clamp(row, 0, std::max(0, m_model->rowCount() - 1));
    column = std::max(0, column);
    return {row, column};
}

QColor TerminalView::paletteColor(int index) {
    return tokens::serverPanel().terminal.basic.at(std::clamp(index, 0, 15));
}

QColor TerminalView::foregroundOf(const TerminalCell &cell) {
    if (cell.foregroundIndex >= 0 && cell.foregroundIndex < 16)
        return paletteColor(cell.foregroundIndex);
    return cell.foreground.isValid() ? cell.foreground : tokens::serverPanel().terminal.foreground;
}

QColor TerminalView::backgroundOf(const TerminalCell &cell) {
    if (cell.backgroundIndex >= 0 && cell.backgroundIndex < 16)
        return paletteColor(cell.backgroundIndex);
    return cell.background.isValid() ? cell.background : tokens::serverPanel().terminal.background;
}

void TerminalView::onModelChanged() {
    m_dirty = true;
    if (!m_frame.isActive())
        m_frame.start();
}

void TerminalView::onRowsDropped(int count) {
    // A view scrolled back stays on its lines; one at the bottom keeps following the output.
    if (!followsOutput())
        verticalScrollBar()->setValue(std::max(0, topRow() - count));
}

void TerminalView::flushFrame() {
    if (!m_dirty)
        return;
    m_dirty = false;
    updateScrollBar(followsOutput());
    viewport()->update();
}

void TerminalView::updateScrollBar(bool keepBottom) {
    // The bars' signals stay on: the scroll area shows or hides a bar when its range changes.
    QScrollBar *bar = verticalScrollBar();
    const int total = m_model ? m_model->rowCount() : 0;
    const int maximum = std::max(0, total - visibleRows());
    bar->setRange(0, maximum);
    bar->setPageStep(visibleRows());
    bar->setSingleStep(1);
    if (keepBottom)
        bar->setValue(maximum);
    QScrollBar *across = horizontalScrollBar();
    const int used = m_model ? m_model->usedColumns() : 0;
    across->setRange(0, std::max(0, used - visibleColumns()));
    across->setPageStep(visibleColumns());
    across->setSingleStep(1);
}

void TerminalView::fitModel() {
    if (!m_model)
        return;
    // Never narrower: a narrower terminal would cut the rows it has.
    const int columns = std::max(m_model->columns(), visibleColumns());
    const int rows = visibleRows();
    if (columns != m_model->columns() || rows != m_model->screenRows())
        m_model->resize(columns, rows);
}

void TerminalView::resizeEvent(QResizeEvent *event) {
    const bool bottom = followsOutput();
    QAbstractScrollArea::resizeEvent(event);
    if (isVisible())
        fitModel();
    updateScrollBar(bottom);
}

void TerminalView::showEvent(QShowEvent *event) {
    QAbstractScrollArea::showEvent(event);
    fitModel();
    updateScrollBar(true);
}

void TerminalView::scrollContentsBy(int, int) { viewport()->update(); }

void TerminalView::paintEvent(QPaintEvent *) {
    ++m_paints;
    QPainter p(viewport());
    const auto &palette = tokens::serverPanel().terminal;
    p.fillRect(viewport()->rect(), palette.background);
    if (!m_model)
        return;
    p.translate(-leftColumn() * m_cellWidth, 0);
    const int first = topRow();
    const int last = std::min(m_model->rowCount(), first + visibleRows() + 1);
    int font = -1;
    for (int row = first; row < last; ++row)
        paintRow(p, row, kPaddingY + (row - first) * m_lineHeight, font);
}

void TerminalView::paintRow(QPainter &p, int modelRow, int y, int &font) {
    const TerminalRow cells = m_model->row(modelRow);
    const auto &palette = tokens::serverPanel().terminal;
    TerminalPoint from, to;
    const bool selected = m_selection && m_selection->hasSelection();
    if (selected) {
        from = m_selection->anchor();
        to = m_selection->extent();
        if (before(to, from))
            std::swap(from, to);
    }
    const auto isSelected = [&](int column) {
        if (!selected)
            return false;
        const TerminalPoint point{modelRow, column};
        return !before(point, from) && before(point, to);
    };
    // Backgrounds first, then the text in runs of one look, so a line is a few draw calls.
    for (int c = 0; c < cells.size(); ++c) {
        const TerminalCell &cell = cells.at(c);
        QColor bg = cell.inverse ? foregroundOf(cell) : backgroundOf(cell);
        if (bg != palette.background)
            p.fillRect(QRectF(c * m_cellWidth, y, m_cellWidth, m_lineHeight), bg);
    }
    int c = 0;
    while (c < cells.size()) {
        const TerminalCell &head = cells.at(c);
        const QColor fg = head.inverse ? backgroundOf(head) : foregroundOf(head);
        QString run;
        const int start = c;
        const bool simple = head.text.size() == 1 && head.text.at(0).unicode() < 0x7f;
        while (c < cells.size()) {
            const TerminalCell &cell = cells.at(c);
            const bool cellSimple = cell.text.size() == 1 && cell.text.at(0).unicode() < 0x7f;
            if (c > start &&
                (!simple || !cellSimple || cell.bold != head.bold || cell.italic != head.italic ||
                 cell.underline != head.underline || (cell.inverse ? backgroundOf(cell) : foregroundOf(cell)) != fg))
                break;
            run += cell.text;
            ++c;
            if (!simple)
                break;
        }
        if (run.trimmed().isEmpty() && !head.underline)
            continue;
        const int look = int(head.bold) + 2 * int(head.italic) + 4 * int(head.underline);
        if (look != font) {
            p.setFont(m_fonts[size_t(look)]);
            font = look;
        }
        p.setPen(fg);
        const QPointF origin(start * m_cellWidth, y + m_ascent);
        // A shaped run costs far more than placing glyphs, and one cell a character is what a console needs.
        // Underlined runs are shaped: a glyph run would place the line elsewhere.
        if (!simple || head.underline || !drawAscii(p, look, origin, run))
            p.drawText(origin, run);
    }
    if (selected) {
        const int width = std::max<int>(int(cells.size()), leftColumn() + visibleColumns());
        for (int col = 0; col < width; ++col) {
            int end = col;
            while (end < width && isSelected(end))
                ++end;
            if (end > col)
                p.fillRect(QRectF(col * m_cellWidth, y, (end - col) * m_cellWidth, m_lineHeight), palette.selection);
            col = end;
        }
    }
}

bool TerminalView::drawAscii(QPainter &p, int look, QPointF origin, const QString &text) {
    AsciiGlyphs &ascii = m_ascii[size_t(look)];
    if (!ascii.loaded) {
        ascii.loaded = true;
        ascii.font = QRawFont::fromFont(m_fonts[size_t(look)]);
        if (ascii.font.isValid()) {
            QString characters;
            for (char16_t c = 0x20; c < 0x7f; ++c)
                characters.append(QChar(c));
            const QList<quint32> glyphs = ascii.font.glyphIndexesForString(characters);
            for (qsizetype i = 0; i < glyphs.size() && i < characters.size(); ++i)
                ascii.glyphs[size_t(characters.at(i).unicode())] = glyphs.at(i);
        }
    }
    if (!ascii.font.isValid())
        return false;
    QList<quint32> glyphs;
    glyphs.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        const quint32 glyph = unit < ascii.glyphs.size() ? ascii.glyphs[unit] : 0;
        if (glyph == 0)
            return false;
        glyphs.append(glyph);
    }
    while (m_cellPositions.size() < glyphs.size())
        m_cellPositions.append(QPointF(double(m_cellPositions.size()) * m_cellWidth, 0));
    QGlyphRun run;
    run.setRawFont(ascii.font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(m_cellPositions.first(glyphs.size()));
    p.drawGlyphRun(origin, run);
    return true;
}

void TerminalView::mousePressEvent(QMouseEvent *event) {
    if (!m_model || !m_selection)
        return;
    if (event->button() == Qt::LeftButton) {
        const TerminalPoint point = pointAt(event->position().toPoint());
        m_selection->select(point, point);
        m_selecting = true;
    } else if (event->button() == Qt::RightButton) {
        copySelection();
    }
}

void TerminalView::mouseMoveEvent(QMouseEvent *event) {
    if (!m_selecting || !m_selection || !m_model)
        return;
    const QPoint pos = event->position().toPoint();
    // Dragging past an edge scrolls, so a selection can reach into the scroll-back.
    if (pos.y() < 0)
        verticalScrollBar()->setValue(topRow() - 1);
    else if (pos.y() > viewport()->height())
        verticalScrollBar()->setValue(topRow() + 1);
    TerminalPoint point = pointAt(pos);
    // The extent is exclusive: a drag covers the cell under the pointer.
    point.column += 1;
    m_selection->setExtent(point);
}

void TerminalView::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        m_selecting = false;
}

void TerminalView::copySelection() {
    if (!m_selection || !m_model || !m_selection->hasSelection())
        return;
    TerminalPoint from = m_selection->anchor();
    TerminalPoint to = m_selection->extent();
    if (before(to, from))
        std::swap(from, to);
    // The model's text includes both ends; the selection's end is exclusive.
    if (to.column > 0)
        to.column -= 1;
    else if (to.row > from.row)
        to = {to.row - 1, std::max(0, m_model->columns() - 1)};
    const QString text = m_model->text(from, to);
    m_selection->clear();
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->setText(text);
    if (clipboard->text() == text && m_toasts)
        m_toasts->showSuccess(QStringLiteral("已复制到剪贴板"));
}

void TerminalView::keyPressEvent(QKeyEvent *event) { event->accept(); }

void TerminalView::keyReleaseEvent(QKeyEvent *event) { event->accept(); }

bool TerminalView::viewportEvent(QEvent *event) {
    // No context menu or tooltip: nothing in the output is clickable.
    if (event->type() == QEvent::ContextMenu || event->type() == QEvent::ToolTip)
        return true;
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace kivo
