#pragma once

#include <QList>
#include <QScrollArea>

class QVBoxLayout;

namespace kivo {

// The scrolling rows of a settings list: one-pixel dividers between rows, a spinner row at the end
// while more pages may follow, and an empty-state view when there are no rows. Asks for the next page
// (nearEnd) when scrolled to within `nearEndDistance` of the end, or when the rows do not fill it.
class SettingsRowList : public QScrollArea {
    Q_OBJECT
public:
    explicit SettingsRowList(int nearEndDistance, QWidget *parent = nullptr);

    void clearRows();
    void appendRow(QWidget *row);
    int rowCount() const { return int(m_rows.size()); }
    QWidget *row(int index) const { return m_rows.value(index); }

    void setSpinnerVisible(bool visible);
    bool isSpinnerVisible() const;
    QWidget *spinnerRow() const { return m_spinner; }
    // Takes the view; shown only while setEmptyVisible(true).
    void setEmptyView(QWidget *view);
    void setEmptyVisible(bool visible);
    QWidget *emptyView() const { return m_empty; }

signals:
    void nearEnd();

private:
    void checkNearEnd();

    int m_distance;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_empty = nullptr;
    QList<QWidget *> m_rows;
    QList<QWidget *> m_dividers;
};

} // namespace kivo
