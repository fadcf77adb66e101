#include "cloud_server/server_manage/game_settings/dynamic_config_field.h"

#include "controls/app_text_field.h"
#include "controls/dropdown_field.h"
#include "controls/toggle_switch.h"
#include "style/app_style.h"
#include "style/pixel_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "views/wrap_layout.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace kivo {

namespace {

// A filter chip: primary label and border on a tinted fill while selected.
class ConfigChip : public QAbstractButton {
public:
    ConfigChip(const QString &text, QWidget *parent) : QAbstractButton(parent) {
        setText(text);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override {
        const Spacing &space = tokens::spacing();
        return QSize(fontMetrics().horizontalAdvance(text()) + 2 * space.m, fontMetrics().height() + 2 * space.s);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor primary = ThemeHelper::primaryColor();
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        StylePainter::fillRoundedRect(p, box, tokens::radius().small,
                                      isChecked() ? ThemeHelper::withOpacity(primary, 0.1) : Qt::transparent,
                                      isChecked() ? primary : ThemeHelper::dividerColor());
        p.setPen(isChecked() ? primary : ThemeHelper::textColor());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

DynamicConfigField::DynamicConfigField(const cloud::GameConfigSetting &setting, const QVariant &value, QWidget *parent)
    : QWidget(parent), m_setting(setting), m_rules(setting.rules, setting.title), m_value(value) {
    setObjectName(QStringLiteral("dynamicConfigField"));
    const Spacing &space = tokens::spacing();
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, space.xxl);
    m_column->setSpacing(space.s);
    auto *title = new QLabel(setting.title, this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(pixelFont(title->font(), tokens::type().body, true));
    m_column->addWidget(title);
    if (!setting.desc.isEmpty()) {
        auto *desc = new QLabel(setting.desc, this);
        desc->setTextFormat(Qt::PlainText);
        desc->setWordWrap(true);
        AppStyle::setTextRole(desc, AppStyle::TextRole::secondary);
        desc->setFont(pixelFont(desc->font(), tokens::type().label, false));
        m_column->addWidget(desc);
    }
    const QString &component = setting.component;
    if (component == QLatin1String("switch"))
        buildSwitch();
    else if (component == QLatin1String("input"))
        buildInput();
    else if (component == QLatin1String("select") && setting.options)
        buildSelect();
    else if (component == QLatin1String("select_box") && setting.options)
        buildSelectBox();
}

QString DynamicConfigField::errorText() const {
    return m_errorLabel && !m_errorLabel->isHidden() ? m_errorLabel->text() : QString();
}

bool DynamicConfigField::isValid() const {
    if (m_text)
        return !m_rules.check(m_text->text());
    if (m_setting.component == QLatin1String("select_box"))
        return !(m_setting.rules && m_setting.rules->required == true && chosenKeys().isEmpty());
    return true;
}

void DynamicConfigField::buildSwitch() {
    auto *row = new QHBoxLayout;
    row->setSpacing(tokens::spacing().s);
    const bool on =
        m_value.typeId() == QMetaType::Bool ? m_value.toBool() : m_value.toString().toLower() == QLatin1String("true");
    m_switchText = new QLabel(on ? QStringLiteral("开启") : QStringLiteral("关闭"), this);
    row->addWidget(m_switchText);
    m_switch = new ToggleSwitch(QSize(44, 24), this);
    m_switch->setChecked(on);
    connect(m_switch, &ToggleSwitch::clicked, this, [this](bool checked) {
        m_value = checked;
        m_switchText->setText(checked ? QStringLiteral("开启") : QStringLiteral("关闭"));
        emit changed(checked);
    });
    row->addWidget(m_switch);
    row->addStretch(1);
    m_column->addLayout(row);
}

void DynamicConfigField::buildInput() {
    m_text = new AppTextField(QStringLiteral("请输入") + m_setting.title, this);
    m_text->setText(m_value.toString());
    if (m_setting.rules && m_setting.rules->integer == true)
        m_text->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    else if (m_setting.rules && m_setting.rules->url)
        m_text->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    connect(m_text, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (validate(text)) {
            m_value = text;
            emit changed(text);
        }
    });
    m_column->addWidget(m_text);
    m_errorLabel = new QLabel(this);
    AppStyle::setTextRole(m_errorLabel, AppStyle::TextRole::error);
    m_errorLabel->setFont(pixelFont(m_errorLabel->font(), tokens::type().caption, false));
    m_errorLabel->hide();
    m_column->addWidget(m_errorLabel);
    // A stored value that breaks its rules shows its message and blocks saving from the first frame on.
    QTimer::singleShot(0, this, [this] { validate(m_text->text()); });
}

bool DynamicConfigField::validate(const QString &text) {
    const std::optional<QString> message = m_rules.check(text);
    if (message != m_error) {
        m_error = message;
        m_errorLabel->setText(message.value_or(QString()));
        m_errorLabel->setVisible(message.has_value());
        m_text->setErrorState(message.has_value());
    }
    emit validationChanged(!message);
    return !message;
}

void DynamicConfigField::buildSelect() {
    QList<DropdownItem> items;
    for (const auto &option : *m_setting.options)
        items.append({option.value, option.key});
    const QString current = m_value.toString();
    bool known = false;
    for (const auto &item : std::as_const(items))
        known |= item.value == current;
    m_dropdown = new DropdownField(current, items, true, tokens::sizes().fieldHeight, this);
    connect(m_dropdown, &DropdownField::changed, this, [this](const QString &key) {
        m_value = key;
        m_dropdown->setValue(key);
        emit changed(key);
    });
    m_column->addWidget(m_dropdown);
    if (!known && !items.isEmpty()) {
        const QString first = *items.first().value;
        m_dropdown->setValue(first);
        // The form adopts the shown choice once the field is on screen.
        QTimer::singleShot(0, this, [this, first] {
            m_value = first;
            emit changed(first);
        });
    }
}

QStringList DynamicConfigField::chosenKeys() const {
    const QString text = m_value.toString();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
}

void DynamicConfigField::buildSelectBox() {
    auto *box = new QWidget(this);
    auto *flow = new WrapLayout(tokens::spacing().s, box);
    for (const auto &option : *m_setting.options) {
        auto *chip = new ConfigChip(option.value, box);
        chip->setProperty("key", option.key);
        connect(chip, &QAbstractButton::clicked, this, [this, key = option.key] { toggleChip(key); });
        flow->addWidget(chip);
        m_chips.append(chip);
    }
    m_column->addWidget(box);
    m_errorLabel = new QLabel(m_setting.title + QStringLiteral("不能为空"), this);
    AppStyle::setTextRole(m_errorLabel, AppStyle::TextRole::error);
    m_errorLabel->setFont(pixelFont(m_errorLabel->font(), tokens::type().caption, false));
    m_column->addWidget(m_errorLabel);
    showChips();
}

bool DynamicConfigField::isChipSelected(const QString &key) const { return chosenKeys().contains(key); }

void DynamicConfigField::toggleChip(const QString &key) {
    QStringList keys = chosenKeys();
    if (keys.contains(key))
        keys.removeAll(key);
    else
        keys.append(key);
    m_value = keys.join(QLatin1Char(','));
    showChips();
    emit changed(m_value);
    emit validationChanged(isValid());
}

void DynamicConfigField::showChips() {
    const QStringList keys = chosenKeys();
    for (QAbstractButton *chip : std::as_const(m_chips))
        chip->setChecked(keys.contains(chip->property("key").toString()));
    m_errorLabel->setVisible(m_setting.rules && m_setting.rules->required == true && keys.isEmpty());
}

} // namespace kivo
