#pragma once

#include <QWidget>

class QAbstractButton;

namespace kivo {

// The store page. For now its close button and the "coming soon" notice; the balance card and
// its actions follow with the store area.
class StorePage : public QWidget {
    Q_OBJECT
public:
    explicit StorePage(QWidget *parent = nullptr);

    QAbstractButton *closeButton() const { return m_close; }
    // Back to where the store was opened from ({"from", "fromExtra"} in the navigation's extra
    // value), else closes the current route when it can.
    void closePage();

private:
    QAbstractButton *m_close = nullptr;
};

} // namespace kivo
