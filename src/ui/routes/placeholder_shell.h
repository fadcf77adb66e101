#pragma once

#include "navigation/route_shell.h"
#include "pages/placeholder_page.h"

#include <functional>

class QLabel;

namespace kivo {

// Stands in for a shell screen of an area not built yet: a line with the shell's name and its
// values, and its own page stack below.
class PlaceholderShell : public RouteShell {
    Q_OBJECT
public:
    using ValuesOf = std::function<PlaceholderPage::Values(const RouteState &)>;

    PlaceholderShell(const QString &name, ValuesOf values, QWidget *parent = nullptr);

    QString headerText() const;

protected:
    void onRouteStateChanged() override;

private:
    QString m_name;
    ValuesOf m_values;
    QLabel *m_header;
};

} // namespace kivo
