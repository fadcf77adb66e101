#include "pages/error_page.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo {

ErrorPage::ErrorPage(const QString &error, std::function<void()> goHome, QWidget *parent)
    : QWidget(parent), m_error(error) {
    setObjectName(QStringLiteral("errorPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(16);
    auto *title = new QLabel(QStringLiteral("Page Not Found"), this);
    title->setObjectName(QStringLiteral("errorTitle"));
    QFont font = title->font();
    font.setPixelSize(24);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    auto *detail = new QLabel(error, this);
    detail->setObjectName(QStringLiteral("errorDetail"));
    detail->setAlignment(Qt::AlignCenter);
    detail->setWordWrap(true);
    detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *home = new QPushButton(QStringLiteral("Go to home page"), this);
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
