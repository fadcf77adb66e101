#include "cloud_server/server_manage/port/port_info_item.h"

#include "controls/tap_area.h"

#include "controls/key_press.h"
#include "style/app_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "tooltips/custom_tooltip.h"
#include "views/line_clamp_label.h"
#include "views/themed_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace kivo {

PortInfoItem::PortInfoItem(const QString &caption, std::function<void(const QString &)> onCopy, QWidget *parent)
    : QWidget(parent), m_onCopy(std::move(onCopy)) {
    const Spacing &space = tokens::spacing();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(space.xs);
    auto *label = new QLabel(caption, this);
    AppStyle::setTextRole(label, AppStyle::TextRole::secondary);
    column->addWidget(label);

    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("portCopy_") + caption);
    m_area->setAccessibleName(caption);
    tapOn(m_area, [this] { copy(); });
    auto *row = new QHBoxLayout(m_area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(space.xs);
    // Cut to the room it gets; never wider than its text (see setValue).
    m_text = new LineClampLabel(QString(), 1, m_area);
    m_text->setMinimumWidth(0);
    QFont f = m_text->font();
    f.setPixelSize(tokens::type().body);
    f.setWeight(tokens::type().medium);
    m_text->setFont(f);
    row->addWidget(m_text, 100); // the stretch after it only takes what the text does not need
    row->addWidget(new ThemedIcon(QStringLiteral("content_copy"), tokens::sizes().iconSmall,
                                  &ThemeHelper::secondaryTextColor, m_area));
    row->addStretch(1);
    column->addWidget(m_area);
    new CustomTooltip(QStringLiteral("点击复制"), m_area, false, QPoint(0, 16));
}

void PortInfoItem::setValue(const QString &value) {
    m_value = value;
    // The copy icon follows the text; a long value is cut instead of pushing it out.
    m_text->setMaximumWidth(m_text->fontMetrics().horizontalAdvance(value) + 1);
    m_text->setFullText(value);
}

QString PortInfoItem::shownValue() const { return m_text->text(); }

void PortInfoItem::copy() {
    if (m_onCopy)
        m_onCopy(m_value);
}

} // namespace kivo
