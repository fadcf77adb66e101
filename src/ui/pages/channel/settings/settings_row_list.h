#pragma once

#include "views/paged_row_list.h"

#include <QList>

namespace kivo {

// The paged rows of a settings list with one-pixel dividers between rows and an empty-state view
// shown on request.
class SettingsRowList : public PagedRowList {
    Q_OBJECT
public:
    explicit SettingsRowList(int nearEndDistance, QWidget *parent = nullptr);

    void clearRows();
    void appendRow(QWidget *row);
    int rowCount() const { return int(m_rows.size()); }
    QWidget *row(int index) const { return m_rows.value(index); }

    void setSpinnerVisible(bool visible) { setSpinnerShown(visible); }
    bool isSpinnerVisible() const { return !spinnerRow()->isHidden(); }
    // Takes the view; shown only while setEmptyVisible(true).
    void setEmptyView(QWidget *view);
    void setEmptyVisible(bool visible);
    QWidget *emptyView() const { return m_empty; }

private:
    void place();

    QWidget *m_empty = nullptr;
    bool m_emptyVisible = false;
    QList<QWidget *> m_rows;
    QList<QWidget *> m_dividers;
};

} // namespace kivo
