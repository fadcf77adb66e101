#pragma once

#include <QWidget>

class QLabel;

namespace kivo {

// One block of the order pages: its title, the content under it and the gap to the next block.
class TitledBlock : public QWidget {
    Q_OBJECT
public:
    TitledBlock(const QString &title, QWidget *content, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QWidget *content() const { return m_content; }

private:
    QLabel *m_title;
    QWidget *m_content;
};

} // namespace kivo
