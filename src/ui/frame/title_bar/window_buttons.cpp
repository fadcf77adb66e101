#include "frame/title_bar/window_buttons.h"

#include "frame/title_bar/custom_close_button.h"

#include <QEvent>
#include <QHBoxLayout>

namespace kivo {

WindowButtons::WindowButtons(const CaptionButtonColors &buttonColors, const CaptionButtonColors &closeColors,
                             QWidget *parent)
    : QWidget(parent) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_minimize = new CaptionButton(QStringLiteral("remove"), buttonColors, this);
    m_minimize->setObjectName(QStringLiteral("minimizeButton"));
    m_minimize->setTooltipText(QStringLiteral("最小化"));
    m_maximize = new CaptionButton(QStringLiteral("crop_square"), buttonColors, this);
    m_maximize->setObjectName(QStringLiteral("maximizeButton"));
    m_maximize->setTooltipText(QStringLiteral("最大化"));
    m_close = new CustomCloseButton(closeColors, this);
    row->addWidget(m_minimize);
    row->addWidget(m_maximize);
    row->addWidget(m_close);

    connect(m_minimize, &QAbstractButton::clicked, this, [this] { window()->showMinimized(); });
    connect(m_maximize, &QAbstractButton::clicked, this, [this] { toggleMaximized(window()); });
    observeWindow();
}

WindowButtons::~WindowButtons() {
    if (m_window)
        m_window->removeEventFilter(this);
}

void WindowButtons::toggleMaximized(QWidget *window) {
    if (window->isMaximized())
        window->showNormal();
    else
        window->showMaximized();
}

bool WindowButtons::event(QEvent *event) {
    // The buttons may be built before they are placed in the window.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        observeWindow();
    return QWidget::event(event);
}

void WindowButtons::observeWindow() {
    QWidget *top = window();
    if (top != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = top;
        if (top != this)
            top->installEventFilter(this);
    }
    readState();
}

bool WindowButtons::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window && event->type() == QEvent::WindowStateChange)
        readState();
    return QWidget::eventFilter(watched, event);
}

void WindowButtons::readState() {
    const bool maximized = m_window && m_window != this && m_window->isMaximized();
    if (maximized == m_maximized)
        return;
    m_maximized = maximized;
    m_maximize->setGlyph(maximized ? QStringLiteral("filter_none") : QStringLiteral("crop_square"));
    m_maximize->setTooltipText(maximized ? QStringLiteral("还原") : QStringLiteral("最大化"));
}

} // namespace kivo
