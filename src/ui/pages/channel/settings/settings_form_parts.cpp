#include "pages/channel/settings/settings_form_parts.h"

#include "controls/app_text_field.h"
#include "controls/dropdown_field.h"
#include "style/icon_font.h"

#include <QHBoxLayout>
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

AppTextField *SettingsFormParts::searchField(const QString &placeholder, QWidget *parent) {
    auto *field = new AppTextField(placeholder, parent);
    field->setFixedSize(200, 36);
    field->addAction(IconFont::icon(QStringLiteral("search"), 20), QLineEdit::LeadingPosition);
    return field;
}

QHBoxLayout *SettingsFormParts::filterRow(const QString &filterLabel, DropdownField *filter, const QString &searchLabel,
                                          AppTextField *search, QWidget *parent) {
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new QLabel(filterLabel, parent));
    filter->setFixedWidth(160);
    row->addWidget(filter);
    row->addSpacing(12);
    row->addWidget(new QLabel(searchLabel, parent));
    row->addWidget(search);
    row->addStretch();
    return row;
}

} // namespace kivo
