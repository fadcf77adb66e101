#pragma once

#include <QWidget>
#include <functional>

class QLabel;

namespace kivo {

class IconButton;

// The order pages' header: the back arrow, the title and a divider under them.
class PageHeader : public QWidget {
    Q_OBJECT
public:
    PageHeader(const QString &title, std::function<void()> onBack, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    IconButton *backButton() const { return m_back; }

    static constexpr int kHeight = 50;

private:
    QLabel *m_title;
    IconButton *m_back;
};

} // namespace kivo
