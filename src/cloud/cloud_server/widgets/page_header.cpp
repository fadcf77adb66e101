#include "cloud_server/widgets/page_header.h"

#include "controls/icon_button.h"
#include "style/pixel_font.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

PageHeader::PageHeader(const QString &title, std::function<void()> onBack, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pageHeader"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(tokens::spacing().s, 0, tokens::spacing().l, 0);
    row->setSpacing(tokens::spacing().s);
    m_back = new IconButton(QStringLiteral("arrow_back"),
                            IconButton::wash(tokens::sizes().headerButton, tokens::sizes().iconLarge),
                            std::move(onBack), bar);
    m_back->setObjectName(QStringLiteral("pageBack"));
    m_back->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_back);
    m_title = new QLabel(title, bar);
    m_title->setObjectName(QStringLiteral("pageTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(pixelFont(m_title->font(), tokens::type().dialogTitle, true));
    row->addWidget(m_title, 1);
    column->addWidget(bar);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
}

} // namespace kivo
