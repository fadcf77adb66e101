#pragma once

#include <QString>

class QWidget;

namespace kivo::cloud {

// The title row of a server page: an icon, the title and its subtitle.
QWidget *serverPageTitle(const QString &title, const QString &subtitle, const QString &icon,
                         QWidget *parent = nullptr);

} // namespace kivo::cloud
