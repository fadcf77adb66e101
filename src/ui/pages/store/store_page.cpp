#include "pages/store/store_page.h"

#include "services/navigator.h"
#include "services/navigator.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kivo {

StorePage::StorePage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StorePage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    auto *top = new QHBoxLayout;
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("storeCloseButton"));
    close->setIcon(IconFont::icon(QStringLiteral("close"), 22));
    close->setIconSize(QSize(22, 22));
    close->setFixedSize(44, 44);
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, &StorePage::closePage);
    m_close = close;
    top->addStretch();
    top->addWidget(close);
    column->addLayout(top);
    column->addStretch();
    auto *soon = new QLabel(QStringLiteral("敬请期待"), this);
    QFont big = soon->font();
    big.setPixelSize(40);
    big.setBold(true);
    soon->setFont(big);
    soon->setAlignment(Qt::AlignCenter);
    auto *more = new QLabel(QStringLiteral("更多精彩功能正在开发中..."), this);
    more->setAlignment(Qt::AlignCenter);
    column->addWidget(soon);
    column->addWidget(more);
    column->addStretch();
}

void StorePage::closePage() {
    Navigator *navigator = Navigator::current();
    if (!navigator)
        return;
    const QVariant extra = navigator->currentExtra();
    if (extra.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = extra.toMap();
        const QVariant from = map.value(QStringLiteral("from"));
        if (from.typeId() == QMetaType::QString) {
            navigator->go(from.toString(), map.value(QStringLiteral("fromExtra")));
            return;
        }
    }
    if (navigator->canPop())
        navigator->pop();
}

} // namespace kivo
