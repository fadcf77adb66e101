#pragma once

#include "cloud_server/server_manage/game_settings/config_input_rules.h"
#include "models/cloud/game_config_setting.h"

#include <QList>
#include <QVariant>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace kivo {

class AppTextField;
class DropdownField;
class ToggleSwitch;

// The generated field of one game setting, chosen by its component: a switch, a checked text field, a choice list,
// a set of chips, or only its title and description. It reports every accepted value (text, or a flag for a
// toggled switch) and, for the text field and the chips, whether the entry is valid.
class DynamicConfigField : public QWidget {
    Q_OBJECT
public:
    DynamicConfigField(const cloud::GameConfigSetting &setting, const QVariant &value, QWidget *parent = nullptr);

    const cloud::GameConfigSetting &setting() const { return m_setting; }
    // The value last reported or handed in.
    QVariant value() const { return m_value; }
    QString errorText() const;
    // Whether the value shown keeps the setting's rules (a text field's, or a chip chosen where one must be).
    bool isValid() const;

    AppTextField *textField() const { return m_text; }
    ToggleSwitch *toggle() const { return m_switch; }
    QLabel *switchText() const { return m_switchText; }
    DropdownField *dropdown() const { return m_dropdown; }
    QList<QAbstractButton *> chips() const { return m_chips; }
    bool isChipSelected(const QString &key) const;
    // Taps the chip of a key, as the pointer would.
    void toggleChip(const QString &key);

signals:
    void changed(const QVariant &value);
    void validationChanged(bool valid);

private:
    void buildSwitch();
    void buildInput();
    void buildSelect();
    void buildSelectBox();
    bool validate(const QString &text);
    void showChips();
    QStringList chosenKeys() const;

    cloud::GameConfigSetting m_setting;
    ConfigInputRules m_rules;
    QVariant m_value;
    std::optional<QString> m_error;
    AppTextField *m_text = nullptr;
    ToggleSwitch *m_switch = nullptr;
    QLabel *m_switchText = nullptr;
    DropdownField *m_dropdown = nullptr;
    QList<QAbstractButton *> m_chips;
    QLabel *m_errorLabel = nullptr;
    QVBoxLayout *m_column = nullptr;
};

} // namespace kivo
