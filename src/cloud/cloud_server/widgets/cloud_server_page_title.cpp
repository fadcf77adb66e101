#include "cloud_server/widgets/cloud_server_page_title.h"

#include "style/app_style.h"
#include "style/pixel_font.h"
#include "style/style_painter.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "views/elided_label.h"
#include "views/themed_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace kivo {

CloudServerPageTitle::CloudServerPageTitle(const QString &title, const QString &subtitle, const QString &icon,
                                           QWidget *parent)
    : QWidget(parent), m_icon(new ThemedIcon(icon, kIconSize, &ThemeHelper::iconColor, this)),
      m_title(new QLabel(title, this)), m_subtitle(new ElidedLabel(subtitle, this)) {
    setObjectName(QStringLiteral("cloudServerPageTitle"));
    const Spacing &space = tokens::spacing();
    const TypeScale &type = tokens::type();
    auto *row = new QHBoxLayout(this);
    // The divider lies along the bottom edge, under the row's bottom margin.
    row->setContentsMargins(0, space.l, 0, space.s + 1);
    row->setSpacing(space.s);

    m_title->setObjectName(QStringLiteral("pageTitle"));
    QFont titleFont = pixelFont(m_title->font(), type.body, false);
    titleFont.setWeight(type.medium);
    m_title->setFont(titleFont);
    m_title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    m_subtitle->setObjectName(QStringLiteral("pageSubtitle"));
    m_subtitle->setFont(pixelFont(m_subtitle->font(), type.caption, false));
    AppStyle::setTextRole(m_subtitle, AppStyle::TextRole::secondary);
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, qOverload<>(&QWidget::update));

    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    row->addWidget(m_subtitle, 1, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString CloudServerPageTitle::title() const { return m_title->text(); }

QString CloudServerPageTitle::subtitle() const { return m_subtitle->fullText(); }

QString CloudServerPageTitle::icon() const { return m_icon->name(); }

QString CloudServerPageTitle::shownSubtitle() const { return m_subtitle->text(); }

void CloudServerPageTitle::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    StylePainter::drawDivider(painter, QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

} // namespace kivo
