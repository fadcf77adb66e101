#include "pages/placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

PlaceholderPage::PlaceholderPage(const QString &name, const Values &values, QWidget *parent)
    : QWidget(parent), m_name(name), m_values(values) {
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    auto *title = new QLabel(name, this);
    title->setObjectName(QStringLiteral("placeholderTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPixelSize(22);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    for (const auto &[key, text] : values) {
        auto *line = new QLabel(key + QStringLiteral(": ") + text, this);
        line->setAlignment(Qt::AlignCenter);
        layout->addWidget(line);
    }
}

QString PlaceholderPage::value(const QString &name) const {
    for (const auto &[key, text] : m_values)
        if (key == name)
            return text;
    return {};
}

} // namespace kivo
