#pragma once

#include "views/paged_row_list.h"

#include <QList>
#include <functional>

namespace kivo {

class LoadErrorView;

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
    // A failed first load: "加载失败" with "重试" (which runs `retry`) in place of the empty view.
    void setFailureRetry(std::function<void()> retry);
    void setFailedVisible(bool visible);
    LoadErrorView *failureView() const { return m_failure; }

private:
    void place();

    QWidget *m_empty = nullptr;
    bool m_emptyVisible = false;
    LoadErrorView *m_failure = nullptr;
    bool m_failedVisible = false;
    QList<QWidget *> m_rows;
    QList<QWidget *> m_dividers;
};

} // namespace kivo
