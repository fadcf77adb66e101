#include "routes/placeholder_shell.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kivo {

PlaceholderShell::PlaceholderShell(const QString &name, ValuesOf values, QWidget *parent)
    : RouteShell(parent), m_name(name), m_values(std::move(values)), m_header(new QLabel(this)) {
    setObjectName(name);
    m_header->setObjectName(QStringLiteral("placeholderShellHeader"));
    m_header->setMargin(8);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(outlet(), 1);
    m_header->setText(name);
}

QString PlaceholderShell::headerText() const { return m_header->text(); }

void PlaceholderShell::onRouteStateChanged() {
    QStringList parts{m_name};
    if (m_values)
        for (const auto &[key, text] : m_values(routeState()))
            parts.append(key + QStringLiteral(": ") + text);
    m_header->setText(parts.join(QStringLiteral("  ·  ")));
}

} // namespace kivo
