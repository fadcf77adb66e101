#include "pages/channel/settings/settings_form_parts.h"

#include <QLabel>

namespace kivo {

namespace {

QLabel *text(const QString &value, int pixelSize, QFont::Weight weight, QWidget *parent) {
    auto *label = new QLabel(value, parent);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    label->setFont(f);
    return label;
}

} // namespace

QLabel *SettingsFormParts::heading(const QString &value, QWidget *parent) {
    return text(value, 20, QFont::Bold, parent);
}

QLabel *SettingsFormParts::subtitle(const QString &value, QWidget *parent) {
    auto *label = text(value, 14, QFont::Normal, parent);
    // The style sheet's secondary role follows the theme.
    label->setProperty("textRole", QStringLiteral("secondary"));
    label->setWordWrap(true);
    return label;
}

QLabel *SettingsFormParts::label(const QString &value, QWidget *parent) {
    return text(value, 16, QFont::DemiBold, parent);
}

} // namespace kivo
