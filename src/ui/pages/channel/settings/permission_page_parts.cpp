#include "pages/channel/settings/permission_page_parts.h"

#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTabBar>

namespace kivo::permission_page_parts {

DividerLine::DividerLine(Qt::Orientation orientation, QWidget *parent) : QWidget(parent) {
    if (orientation == Qt::Vertical)
        setFixedWidth(1);
    else
        setFixedHeight(1);
}

void DividerLine::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), ThemeHelper::dividerColor()); }

QLabel *label(const QString &text, int size, bool bold, QWidget *parent) {
    auto *result = new QLabel(text, parent);
    result->setFont(pixelFont(result->font(), size, bold));
    return result;
}

QString halfStrength() {
    return QStringLiteral("color: %1;").arg(cssColor(ThemeHelper::withOpacity(ThemeHelper::textColor(), 0.5)));
}

void setTabTitles(QTabBar *tabs, const QStringList &titles) {
    while (tabs->count() > 0)
        tabs->removeTab(0);
    for (const QString &title : titles)
        tabs->addTab(title);
    tabs->updateGeometry();
}

} // namespace kivo::permission_page_parts
