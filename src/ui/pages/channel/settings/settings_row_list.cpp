#include "pages/channel/settings/settings_row_list.h"

#include "theme/theme_helper.h"
#include "views/load_error_view.h"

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

void SettingsRowList::setFailureRetry(std::function<void()> retry) {
    delete m_failure;
    m_failure = new LoadErrorView(QStringLiteral("加载失败"), std::move(retry), content());
    m_failure->setContentsMargins(0, 48, 0, 48);
    place();
}

void SettingsRowList::setFailedVisible(bool visible) {
    m_failedVisible = visible;
    if (m_failure)
        m_failure->setVisible(visible);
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
    if (m_failure)
        ordered.append(m_failure);
    setRows(ordered);
    if (m_empty)
        m_empty->setVisible(m_emptyVisible);
    if (m_failure)
        m_failure->setVisible(m_failedVisible);
}

} // namespace kivo
