#include "pages/error_page.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo {

ErrorPage::ErrorPage(const QString &message, std::function<void()> goHome, QWidget *parent)
    : QWidget(parent), m_error(message) {
    setObjectName(QStringLiteral("errorPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(16);
    auto *title = new QLabel(QStringLiteral("页面不存在"), this);
    title->setObjectName(QStringLiteral("errorTitle"));
    QFont font = title->font();
    font.setPixelSize(24);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    auto *detail = new QLabel(message, this);
    detail->setObjectName(QStringLiteral("errorDetail"));
    detail->setAlignment(Qt::AlignCenter);
    detail->setWordWrap(true);
    detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *home = new QPushButton(QStringLiteral("返回首页"), this);
    home->setObjectName(QStringLiteral("errorHomeButton"));
    home->setCursor(Qt::PointingHandCursor);
    connect(home, &QPushButton::clicked, this, [goHome = std::move(goHome)] {
        if (goHome)
            goHome();
    });
    layout->addWidget(title);
    layout->addWidget(detail);
    layout->addWidget(home, 0, Qt::AlignCenter);
}

} // namespace kivo
