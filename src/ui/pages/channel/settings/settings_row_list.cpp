#include "pages/channel/settings/settings_row_list.h"

#include "theme/theme_helper.h"

#include <QLayout>
#include <QPainter>

namespace kivo {

namespace {

class SettingsRowListDivider : public QWidget {
public:
    explicit SettingsRowListDivider(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), ThemeHelper::dividerColor());
    }
};

} // namespace

SettingsRowList::SettingsRowList(int nearEndDistance, QWidget *parent)
    : PagedRowList(nearEndDistance, Qt::ScrollBarAsNeeded, parent) {
    content()->layout()->setContentsMargins(0, 0, 0, 0);
    viewport()->setAutoFillBackground(false);
    content()->setAutoFillBackground(false);
}

void SettingsRowList::clearRows() {
    for (QWidget *w : m_rows + m_dividers) {
        w->hide();
        w->deleteLater();
    }
    m_rows.clear();
    m_dividers.clear();
    place();
}

void SettingsRowList::appendRow(QWidget *row) {
    if (!m_rows.isEmpty())
        m_dividers.append(new SettingsRowListDivider(content()));
    row->setParent(content());
    m_rows.append(row);
    place();
}

void SettingsRowList::setEmptyView(QWidget *view) {
    delete m_empty;
    m_empty = view;
    view->setParent(content());
    place();
}

void SettingsRowList::setEmptyVisible(bool visible) {
    m_emptyVisible = visible;
    if (m_empty)
        m_empty->setVisible(visible);
}

void SettingsRowList::place() {
    QList<QWidget *> ordered;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (i > 0)
            ordered.append(m_dividers.at(i - 1));
        ordered.append(m_rows.at(i));
    }
    if (m_empty)
        ordered.append(m_empty);
    setRows(ordered);
    if (m_empty)
        m_empty->setVisible(m_emptyVisible);
}

} // namespace kivo
