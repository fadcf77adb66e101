#include "cloud_server/widgets/titled_block.h"

#include "style/pixel_font.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

TitledBlock::TitledBlock(const QString &title, QWidget *content, QWidget *parent)
    : QWidget(parent), m_content(content) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, tokens::spacing().xxl);
    column->setSpacing(tokens::spacing().s);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("blockTitle"));
    m_title->setFont(pixelFont(m_title->font(), tokens::type().title, false));
    column->addWidget(m_title);
    content->setParent(this);
    column->addWidget(content);
}

} // namespace kivo
