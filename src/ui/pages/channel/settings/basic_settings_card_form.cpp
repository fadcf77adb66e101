#include "pages/channel/settings/basic_settings_card_form.h"

#include "controls/app_text_field.h"
#include "pages/channel/settings/server_picture_tile.h"
#include "pages/channel/settings/settings_form_parts.h"
#include "pages/channel/settings/widgets/color_preset_item.h"
#include "rich_text/rich_text_editor.h"
#include "theme/theme_helper.h"

#include <QApplication>
#include <QGridLayout>
#include <QTextEdit>
#include <QVBoxLayout>

namespace kivo {

namespace {

// A preset's colour text as an ARGB number; "#" is dropped so "#RRGGBB" still shows a colour.
QColor swatchColor(const QString &text) {
    QString digits = QString(text).remove(QLatin1Char('#'));
    bool ok = false;
    const quint64 value = digits.toULongLong(&ok, 16);
    if (!ok)
        return ThemeHelper::dividerColor();
    // Six digits carry no alpha: show them opaque rather than invisible.
    return QColor::fromRgba(static_cast<QRgb>(digits.size() <= 6 ? (value | 0xFF000000ULL) : value));
}

} // namespace

BasicSettingsCardForm::BasicSettingsCardForm(ImageLoader &images, Callbacks callbacks, QWidget *parent)
    : QWidget(parent), m_callbacks(std::move(callbacks)) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(SettingsFormParts::heading(QStringLiteral("服务器基本设置"), this));
    column->addSpacing(8);
    column->addWidget(SettingsFormParts::label(QStringLiteral("服务器名称"), this));
    m_name = new AppTextField(QStringLiteral("请输入服务器名称"), this);
    column->addWidget(m_name);
    column->addSpacing(12);
    column->addWidget(SettingsFormParts::label(QStringLiteral("服务器图标"), this));
    m_iconTile = new ServerPictureTile(
        &images, QSize(100, 100), true, QStringLiteral("更换图标"), [this] { m_callbacks.pickIcon(); }, this);
    m_iconTile->setObjectName(QStringLiteral("serverIconTile"));
    column->addWidget(m_iconTile);
    column->addSpacing(12);
    column->addWidget(SettingsFormParts::label(QStringLiteral("服务器封面"), this));
    m_coverTile = new ServerPictureTile(
        &images, QSize(240, 135), false, QStringLiteral("更换封面"), [this] { m_callbacks.pickCover(); }, this);
    m_coverTile->setObjectName(QStringLiteral("serverCoverTile"));
    column->addWidget(m_coverTile);
    column->addSpacing(12);
    column->addWidget(SettingsFormParts::label(QStringLiteral("服务器介绍"), this));
    m_introHolder = new QVBoxLayout;
    m_introHolder->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_introHolder);
    column->addSpacing(12);
    column->addWidget(SettingsFormParts::label(QStringLiteral("服务器卡片渐变色"), this));
    column->addWidget(SettingsFormParts::subtitle(QStringLiteral("选择一个渐变色作为服务器卡片的背景色"), this));
    auto *grid = new QWidget(this);
    m_swatchGrid = new QGridLayout(grid);
    m_swatchGrid->setContentsMargins(0, 0, 0, 0);
    m_swatchGrid->setSpacing(8);
    m_swatchGrid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(grid);
}

QWidget *BasicSettingsCardForm::iconTile() const { return m_iconTile; }

QWidget *BasicSettingsCardForm::coverTile() const { return m_coverTile; }

void BasicSettingsCardForm::setIcon(const QString &address) { m_iconTile->setPicture(address); }

void BasicSettingsCardForm::setCover(const QString &address) { m_coverTile->setPicture(address); }

QString BasicSettingsCardForm::showIntroduction(const QString &json, std::function<void(const QString &)> onChanged) {
    // The member typing in the old editor (or back on it after 保存) goes on in the new one.
    const QWidget *focus = QApplication::focusWidget();
    const bool focused = m_intro && focus && m_intro->isAncestorOf(focus);
    if (m_intro) {
        m_intro->hide();
        m_intro->deleteLater();
    }
    m_intro = new RichTextEditor(QStringLiteral("介绍一下你的服务器"), QStringLiteral("在这里输入服务器介绍..."), 180,
                                 json, std::move(onChanged));
    const QString baseline = m_intro->documentJson();
    m_introHolder->addWidget(m_intro);
    if (focused)
        m_intro->editor()->setFocus(Qt::OtherFocusReason);
    return baseline;
}

void BasicSettingsCardForm::showSwatches(const QList<ColorPreset> &presets, const std::optional<QString> &chosen) {
    qDeleteAll(m_swatches);
    m_swatches.clear();
    m_swatchIds.clear();
    constexpr int kPerRow = 15;
    for (const auto &preset : presets) {
        QList<QColor> colors;
        QStringList names;
        for (const QString &text : preset.color) {
            colors.append(swatchColor(text));
            names.append(colors.constLast().name(QColor::HexRgb).toUpper());
        }
        const QString id = preset.id;
        auto *swatch = new ColorPresetItem(
            colors, chosen && preset.id == *chosen, [this, id] { m_callbacks.chooseColor(id); },
            m_swatchGrid->parentWidget());
        // The colours the swatch blends, from its top-left corner to its bottom-right one; the id means nothing
        // to the member.
        swatch->setToolTip(names.join(QStringLiteral(" → ")));
        const int i = int(m_swatches.size());
        m_swatchGrid->addWidget(swatch, i / kPerRow, i % kPerRow);
        m_swatches.append(swatch);
        m_swatchIds.append(id);
    }
}

void BasicSettingsCardForm::ringSwatch(const std::optional<QString> &presetId) {
    // The swatches follow the presets' order.
    for (qsizetype i = 0; i < m_swatches.size(); ++i)
        m_swatches[i]->setSelected(presetId && m_swatchIds[i] == *presetId);
}

} // namespace kivo
