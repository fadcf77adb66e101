#include "pages/cloud_server/server_manage/components/server_page_header.h"

#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "views/icon_glyph.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo::cloud {

QWidget *serverPageTitle(const QString &title, const QString &subtitle, const QString &icon, QWidget *parent) {
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    const auto &space = tokens::spacing();
    row->setContentsMargins(space.l, space.l, space.l, space.s);
    row->setSpacing(space.m);
    row->addWidget(new IconGlyph(icon, tokens::sizes().iconLarge, &ThemeHelper::primaryColor, box), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(space.xxs);
    auto *titleLabel = new QLabel(title, box);
    titleLabel->setFont(pixelFont(titleLabel->font(), tokens::type().heading, true));
    texts->addWidget(titleLabel);
    auto *sub = new QLabel(subtitle, box);
    sub->setProperty("textRole", QStringLiteral("secondary"));
    sub->setFont(pixelFont(sub->font(), tokens::type().caption, false));
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    return box;
}

} // namespace kivo::cloud
