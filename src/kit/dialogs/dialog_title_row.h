#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

class QLabel;

namespace kivo {

// The kit dialogs' title line: an optional large icon (primary colour unless given), a gap and the title.
class DialogTitleRow : public QWidget {
    Q_OBJECT
public:
    DialogTitleRow(const QString &title, const QString &icon, std::optional<QColor> iconColor,
                   QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QColor iconColor() const;

private:
    QLabel *m_title = nullptr;
    std::optional<QColor> m_iconColor;
};

} // namespace kivo
