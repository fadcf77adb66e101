#include "cloud_server/server_manage/database/detail_row_look.h"

#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"

#include <QWidget>

namespace kivo {

namespace {
constexpr int kDetailButtonBox = 28;
} // namespace

QWidget *DetailRowLook::frame(QWidget *parent) {
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("detailValueFrame"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setProperty("surface", QStringLiteral("page"));
    return box;
}

IconButton::Style DetailRowLook::glyphButton() {
    IconButton::Style style;
    style.look = IconButton::Look::disc;
    style.box = kDetailButtonBox;
    style.glyph = tokens::sizes().iconSmall;
    style.radius = 6;
    style.hoverFill = [] { return ThemeHelper::hoverColor(); };
    return style;
}

} // namespace kivo
