#include "pages/channel/settings/settings_row_list.h"

#include "theme/theme_helper.h"
#include "widgets/busy_spinner.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kivo {

namespace {

class Divider : public QWidget {
public:
    explicit Divider(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), ThemeHelper::dividerColor());
    }
};

} // namespace

SettingsRowList::SettingsRowList(int nearEndDistance, QWidget *parent)
    : QScrollArea(parent), m_distance(nearEndDistance) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    m_spinner = new QWidget(m_content);
    m_spinner->setObjectName(QStringLiteral("spinnerRow"));
    m_spinner->setFixedHeight(56);
    auto *spinnerLine = new QHBoxLayout(m_spinner);
    spinnerLine->addStretch();
    spinnerLine->addWidget(new BusySpinner(24, 2, std::nullopt, m_spinner));
    spinnerLine->addStretch();
    m_column->addWidget(m_spinner);
    m_column->addStretch();
    setWidget(m_content);
    viewport()->setAutoFillBackground(false);

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &SettingsRowList::checkNearEnd);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &SettingsRowList::checkNearEnd);
}

void SettingsRowList::clearRows() {
    for (QWidget *w : std::as_const(m_rows))
        w->deleteLater();
    for (QWidget *w : std::as_const(m_dividers))
        w->deleteLater();
    for (QWidget *w : std::as_const(m_rows))
        m_column->removeWidget(w);
    for (QWidget *w : std::as_const(m_dividers))
        m_column->removeWidget(w);
    m_rows.clear();
    m_dividers.clear();
    verticalScrollBar()->setValue(0);
}

void SettingsRowList::appendRow(QWidget *row) {
    // Rows and dividers go before the spinner row.
    int at = m_column->indexOf(m_spinner);
    if (!m_rows.isEmpty()) {
        auto *divider = new Divider(m_content);
        m_dividers.append(divider);
        m_column->insertWidget(at++, divider);
    }
    row->setParent(m_content);
    m_column->insertWidget(at, row);
    row->show();
    m_rows.append(row);
}

void SettingsRowList::setSpinnerVisible(bool visible) { m_spinner->setVisible(visible); }

bool SettingsRowList::isSpinnerVisible() const { return !m_spinner->isHidden(); }

void SettingsRowList::setEmptyView(QWidget *view) {
    delete m_empty;
    m_empty = view;
    view->setParent(m_content);
    m_column->insertWidget(m_column->indexOf(m_spinner) + 1, view);
    view->hide();
}

void SettingsRowList::setEmptyVisible(bool visible) {
    if (m_empty)
        m_empty->setVisible(visible);
}

void SettingsRowList::checkNearEnd() {
    const QScrollBar *bar = verticalScrollBar();
    if (isSpinnerVisible() && bar->value() >= bar->maximum() - m_distance)
        emit nearEnd();
}

} // namespace kivo
