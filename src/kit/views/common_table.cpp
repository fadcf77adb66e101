#include "views/common_table.h"

#include "controls/app_button.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/spacing.h"
#include "views/busy_spinner.h"
#include "views/load_error_view.h"
#include "views/vertical_scroll_area.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kBottomZone = 10;

// `rightInset`: room kept free at the right end, beyond the side spacing.
QHBoxLayout *cellLayout(QWidget *row, const QList<TableCell> &cells, int rightInset = 0) {
    auto *layout = new QHBoxLayout(row);
    const Spacing &space = tokens::spacing();
    layout->setContentsMargins(space.l, space.m, space.l + rightInset, space.m);
    // A text cut at its column's end keeps a gap to the next column's; header and rows share it, so they align.
    layout->setSpacing(space.m);
    for (const auto &cell : cells)
        if (cell.widget)
            layout->addWidget(cell.widget, qMax(1, cell.flex));
    return layout;
}

void drawBottomDivider(QWidget *widget) {
    QPainter painter(widget);
    painter.setPen(ThemeHelper::dividerColor());
    painter.drawLine(0, widget->height() - 1, widget->width(), widget->height() - 1);
}

class HeaderRow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { drawBottomDivider(this); }
};

// One body row: the hover colour under the pointer, a divider below.
class CommonTableHoverRow : public QWidget {
public:
    CommonTableHoverRow(const QList<TableCell> &cells, QWidget *parent) : QWidget(parent) {
        setAttribute(Qt::WA_Hover);
        cellLayout(this, cells);
    }
    bool isHovered() const { return m_hovered; }

protected:
    void enterEvent(QEnterEvent *) override {
        m_hovered = true;
        update();
    }
    void leaveEvent(QEvent *) override {
        m_hovered = false;
        update();
    }
    void paintEvent(QPaintEvent *) override {
        if (m_hovered) {
            QPainter painter(this);
            painter.fillRect(rect(), ThemeHelper::hoverColor());
        }
        drawBottomDivider(this);
    }

private:
    bool m_hovered = false;
};

// A large spinner with room above and below.
QWidget *spinnerRow(QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, tokens::spacing().l, 0, tokens::spacing().l);
    const ControlSizes &sizes = tokens::sizes();
    layout->addWidget(new BusySpinner(sizes.spinnerLarge, sizes.spinnerStroke, std::nullopt, row), 0, Qt::AlignHCenter);
    return row;
}

// The empty text in the secondary text colour at 60 %.
class EmptyText : public QLabel {
public:
    explicit EmptyText(QWidget *parent) : QLabel(parent) {
        setAlignment(Qt::AlignCenter);
        const int margin = tokens::spacing().xxl;
        setContentsMargins(margin, margin, margin, margin);
        applyColour();
        connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, [this] { applyColour(); });
    }

private:
    void applyColour() {
        const QColor colour = ThemeHelper::withOpacity(ThemeHelper::secondaryTextColor(), 153 / 255.0);
        setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colour)));
    }
};

} // namespace

CommonTable::CommonTable(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new HeaderRow(this);
    cellLayout(m_header, {});
    layout->addWidget(m_header);

    m_body = verticalScrollArea(this);
    m_body->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_body->setFixedHeight(310);
    m_rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_spinner = spinnerRow(m_rows);
    m_spinner->hide();
    m_rowsLayout->addWidget(m_spinner);
    m_rowsLayout->addStretch(1);
    m_body->setWidget(m_rows);
    layout->addWidget(m_body);

    // The empty text stands in the body's place at the body's height: the table keeps its size while it
    // loads or holds nothing.
    m_empty = new EmptyText(this);
    m_empty->setFixedHeight(m_body->maximumHeight());
    layout->addWidget(m_empty);
    m_error = new LoadErrorView(QStringLiteral("加载失败"), {}, this);
    m_error->setFixedHeight(m_body->maximumHeight());
    layout->addWidget(m_error);
    layout->addStretch(1);

    connect(m_body->verticalScrollBar(), &QScrollBar::valueChanged, this, &CommonTable::onScroll);
    // The always-on scroll bar narrows the rows; the header gives up the same width, so columns stay under
    // their headings. The viewport is resized whenever the bar's width changes (a theme's sheet).
    m_body->viewport()->installEventFilter(this);
    updateBodyVisibility();
}

bool CommonTable::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_body->viewport() && event->type() == QEvent::Resize)
        alignHeader();
    return QWidget::eventFilter(watched, event);
}

int CommonTable::bodyRightInset() const {
    // Shown: what lies right of the rows (the bar and any frame). Hidden: the width the bar will take.
    if (m_body->isVisible())
        return qMax(0, m_body->width() - m_body->viewport()->geometry().right() - 1);
    QScrollBar *bar = m_body->verticalScrollBar();
    bar->ensurePolished();
    return bar->sizeHint().width();
}

void CommonTable::alignHeader() {
    const int inset = bodyRightInset();
    if (inset == m_headerInset)
        return;
    m_headerInset = inset;
    if (QLayout *layout = m_header->layout()) {
        const Spacing &space = tokens::spacing();
        layout->setContentsMargins(space.l, space.m, space.l + inset, space.m);
    }
}

TableCell CommonTable::textCell(const QString &text, int flex, bool bold) {
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText); // cells show server data
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return {label, flex};
}

void CommonTable::setHeaderCells(const QList<TableCell> &cells) {
    delete m_header->layout();
    for (auto *child : m_header->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->deleteLater();
    for (const auto &cell : cells)
        if (cell.widget)
            cell.widget->setParent(m_header);
    cellLayout(m_header, cells, m_headerInset);
}

void CommonTable::setRows(const QList<QList<TableCell>> &rows) {
    for (int i = m_rowCount - 1; i >= 0; --i) {
        QWidget *row = m_rowsLayout->itemAt(i)->widget();
        m_rowsLayout->removeWidget(row);
        row->deleteLater();
    }
    m_rowCount = 0;
    m_bottomReached = false;
    addRows(rows);
}

void CommonTable::appendRows(const QList<QList<TableCell>> &rows) { addRows(rows); }

void CommonTable::addRows(const QList<QList<TableCell>> &rows) {
    for (const auto &cells : rows) {
        auto *row = new CommonTableHoverRow(cells, m_rows);
        m_rowsLayout->insertWidget(m_rowCount++, row);
    }
    m_fillAsked = false;
    updateBodyVisibility();
    scheduleFillCheck();
}

QWidget *CommonTable::rowWidget(int index) const {
    if (index < 0 || index >= m_rowCount)
        return nullptr;
    return m_rowsLayout->itemAt(index)->widget();
}

void CommonTable::setEmptyText(const QString &text) { static_cast<QLabel *>(m_empty)->setText(text); }

QString CommonTable::emptyText() const { return static_cast<QLabel *>(m_empty)->text(); }

void CommonTable::setRetry(std::function<void()> retry) { m_error->retryButton()->setOnPressed(std::move(retry)); }

void CommonTable::setLoadFailed(bool failed) {
    m_failed = failed;
    updateBodyVisibility();
}

void CommonTable::setBodyHeight(int height) {
    m_body->setFixedHeight(height);
    m_empty->setFixedHeight(height);
    m_error->setFixedHeight(height);
    scheduleFillCheck();
}

void CommonTable::setLoadingMore(bool loading) {
    if (m_loadingMore == loading)
        return;
    m_loadingMore = loading;
    m_spinner->setVisible(loading);
    scheduleFillCheck();
}

void CommonTable::setHasMore(bool hasMore) {
    m_hasMore = hasMore;
    scheduleFillCheck();
}

void CommonTable::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    scheduleFillCheck();
}

void CommonTable::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    scheduleFillCheck();
}

void CommonTable::updateBodyVisibility() {
    const bool hasRows = m_rowCount > 0;
    m_body->setVisible(hasRows);
    m_empty->setVisible(!hasRows && !m_failed);
    m_error->setVisible(!hasRows && m_failed);
    alignHeader();
}

void CommonTable::onScroll(int value) {
    if (value >= m_body->verticalScrollBar()->maximum() - kBottomZone) {
        if (!m_bottomReached) {
            m_bottomReached = true;
            emit reachBottom();
        }
    } else {
        m_bottomReached = false;
    }
}

void CommonTable::scheduleFillCheck() {
    if (m_fillCheckPending)
        return;
    m_fillCheckPending = true;
    QTimer::singleShot(0, this, [this] {
        m_fillCheckPending = false;
        checkFill();
    });
}

void CommonTable::checkFill() {
    if (m_fillAsked || !m_hasMore || m_loadingMore || m_rowCount == 0 || !m_body->isVisible())
        return;
    m_rowsLayout->activate();
    if (m_rows->sizeHint().height() > m_body->viewport()->height())
        return;
    m_fillAsked = true;
    emit reachBottom();
}

} // namespace kivo
