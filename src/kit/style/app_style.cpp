#include "style/app_style.h"

#include "controls/field_tab.h"
#include "controls/focus_keeper.h"
#include "controls/key_press.h"
#include "controls/tab_order.h"
#include "controls/wheel_guard.h"
#include "style/app_fonts.h"
#include "style/focus_ring.h"
#include "style/style_sheet.h"
#include "theme/app_theme.h"
#include "theme/theme_data.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "views/scroll_area_stops.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QWidget>

namespace kivo {

namespace {
const char *const kSurface = "surface";
const char *const kTextRole = "textRole";
const char *const kButtonRole = "buttonRole";
const char *const kError = "error";
const char *const kPasswordBullets = "passwordBullets";

QString surfaceName(AppStyle::Surface s) {
    switch (s) {
    case AppStyle::Surface::card:
        return QStringLiteral("card");
    case AppStyle::Surface::transparent:
        return QStringLiteral("transparent");
    case AppStyle::Surface::page:
        break;
    }
    return QStringLiteral("page");
}

QString textRoleName(AppStyle::TextRole r) {
    switch (r) {
    case AppStyle::TextRole::secondary:
        return QStringLiteral("secondary");
    case AppStyle::TextRole::primary:
        return QStringLiteral("primary");
    case AppStyle::TextRole::error:
        return QStringLiteral("error");
    case AppStyle::TextRole::onAccent:
        return QStringLiteral("onAccent");
    case AppStyle::TextRole::onAccentMuted:
        return QStringLiteral("onAccentMuted");
    case AppStyle::TextRole::updateScreen:
        return QStringLiteral("updateScreen");
    case AppStyle::TextRole::updateScreenMuted:
        return QStringLiteral("updateScreenMuted");
    case AppStyle::TextRole::roomOpen:
        return QStringLiteral("roomOpen");
    case AppStyle::TextRole::roomClosed:
        return QStringLiteral("roomClosed");
    case AppStyle::TextRole::normal:
        break;
    }
    return {};
}

QString buttonRoleName(AppStyle::ButtonRole r) {
    switch (r) {
    case AppStyle::ButtonRole::primary:
        return QStringLiteral("primary");
    case AppStyle::ButtonRole::danger:
        return QStringLiteral("danger");
    case AppStyle::ButtonRole::text:
        return QStringLiteral("text");
    case AppStyle::ButtonRole::normal:
        break;
    }
    return {};
}

void setRole(QWidget *widget, const char *property, const QString &value) {
    if (!widget)
        return;
    widget->setProperty(property, value.isEmpty() ? QVariant() : QVariant(value));
    AppStyle::repolish(widget);
}
} // namespace

void AppStyle::install() {
    // Pin the platform's own palette before the theme's replaces it; "system" reads it later.
    AppTheme::platformIsDark();
    applyTheme(ThemeProvider::instance().theme());
    QObject::connect(&ThemeProvider::instance(), &ThemeProvider::changed, qApp,
                     [] { applyTheme(ThemeProvider::instance().theme()); });
    // The kit's rules for the keyboard focus and the wheel hold in every window, pages' own controls included.
    FocusRing::install();
    FocusKeeper::install();
    // Filters run latest first: the scroll areas know whether they are stops before the stops are ordered.
    installReadingTabOrder();
    ScrollAreaStops::install();
    WheelGuard::install();
    installButtonEnter();
    installFieldTab();
}

QPalette AppStyle::palette(const ThemeData &t) {
    QPalette p;
    const QColor text = t.colorScheme.onSurface;
    p.setColor(QPalette::Window, t.scaffoldBackgroundColor);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, t.cardColor);
    p.setColor(QPalette::AlternateBase, t.scaffoldBackgroundColor);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, t.cardColor);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, t.colorScheme.primary);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, t.cardColor);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, ThemeHelper::secondaryTextColor(t));
    p.setColor(QPalette::Link, t.colorScheme.primary);
    p.setColor(QPalette::LinkVisited, t.colorScheme.primary);
    p.setColor(QPalette::Light, t.hoverColor);
    p.setColor(QPalette::Midlight, t.highlightColor);
    p.setColor(QPalette::Mid, t.dividerThemeColor);
    p.setColor(QPalette::Dark, ThemeHelper::borderColor(t));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0, 90));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, t.disabledColor);
    return p;
}

void AppStyle::applyTheme(const ThemeData &theme) {
    if (!qApp)
        return;
    QApplication::setPalette(palette(theme));
    QApplication::setFont(AppFonts::applicationFont(theme));
    // Setting the sheet repolishes every widget of every open window.
    qApp->setStyleSheet(StyleSheet::build(theme));
    // Custom-painted widgets read ThemeHelper when they paint.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->update();
}

void AppStyle::setSurface(QWidget *widget, Surface surface) {
    if (widget)
        widget->setAttribute(Qt::WA_StyledBackground, true);
    setRole(widget, kSurface, surfaceName(surface));
}

void AppStyle::setTextRole(QWidget *label, TextRole role) { setRole(label, kTextRole, textRoleName(role)); }

void AppStyle::setButtonRole(QWidget *button, ButtonRole role) { setRole(button, kButtonRole, buttonRoleName(role)); }

void AppStyle::setPasswordBullets(QWidget *field) {
    if (!field)
        return;
    field->setProperty(kPasswordBullets, true);
    // A line edit reads its mask when its style changes, not when it is polished; the unpolish drops the rules
    // the sheet kept for it from before the property.
    field->style()->unpolish(field);
    QEvent change(QEvent::StyleChange);
    QCoreApplication::sendEvent(field, &change);
    if (field->testAttribute(Qt::WA_WState_Polished))
        field->style()->polish(field);
}

void AppStyle::setFieldError(QWidget *field, bool error) {
    if (!field)
        return;
    field->setProperty(kError, error);
    repolish(field);
}

void AppStyle::repolish(QWidget *widget) {
    // A widget not yet polished reads its properties when it first is.
    if (!widget || !widget->testAttribute(Qt::WA_WState_Polished))
        return;
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace kivo
