#include "views/drag_and_drop/custom_programmatic_expansion_tile.h"

#include "controls/key_press.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "tooltips/custom_tooltip.h"
#include "views/drag_and_drop/page_storage.h"

#include <QEasingCurve>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace kivo {

namespace {

constexpr int kCustomProgrammaticExpansionTileHeaderHeight = 40;

// The body shown at a share of its own height; the part below is clipped.
class ClipBox : public QWidget {
public:
    ClipBox(QWidget *body, QWidget *parent) : QWidget(parent), m_body(body) {
        body->setParent(this);
        body->installEventFilter(this);
    }
    void setFactor(double factor) {
        m_factor = factor;
        updateGeometry();
    }
    QSize sizeHint() const override {
        const QSize full = m_body->sizeHint();
        return {full.width(), int(full.height() * m_factor + 0.5)};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *) override { layoutBody(); }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_body && event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            layoutBody();
        }
        return false;
    }

private:
    void layoutBody() { m_body->setGeometry(0, 0, width(), m_body->sizeHint().height()); }
    QWidget *m_body;
    double m_factor = 0;
};

QColor withAlphaFactor(QColor color, double factor) {
    color.setAlphaF(color.alphaF() * factor);
    return color;
}

} // namespace

CustomProgrammaticExpansionTile::CustomProgrammaticExpansionTile(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("expansionTileHeader"));
    m_header->setFixedHeight(kCustomProgrammaticExpansionTileHeaderHeight);
    m_header->setAttribute(Qt::WA_Hover);
    m_header->installEventFilter(this);
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(12, 0, 0, 0);
    row->setSpacing(0);
    if (m_options.title) {
        QFont font = m_options.title->font();
        font.setPixelSize(12);
        m_options.title->setFont(font);
        row->addWidget(m_options.title, 1);
    } else {
        row->addStretch(1);
    }
    auto *add = new QToolButton(m_header);
    add->setObjectName(QStringLiteral("createChannelButton"));
    add->setIconSize(QSize(16, 16));
    new CustomTooltip(QStringLiteral("创建频道"), add, false, QPoint(0, 16));
    add->setFixedSize(20, 20);
    add->setAutoRaise(true);
    add->setCursor(Qt::PointingHandCursor);
    add->hide();
    connect(add, &QToolButton::clicked, this, [this] {
        if (m_options.onCreateChannel)
            m_options.onCreateChannel();
    });
    m_addButton = add;
    // The keys reach the header and, while it or the button has the focus, the button shown on hover.
    pressOnKeys(m_header, [this] { toggle(); });
    add->installEventFilter(this);
    row->addWidget(add);
    row->addSpacing(12);
    column->addWidget(m_header);

    auto *body = m_options.children ? m_options.children : new QWidget;
    m_bodyBox = new ClipBox(body, this);
    column->addWidget(m_bodyBox);

    m_controller = new QVariantAnimation(this);
    m_controller->setStartValue(0.0);
    m_controller->setEndValue(1.0);
    m_controller->setDuration(animationMs);
    connect(m_controller, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { applyProgress(value.toDouble()); });
    connect(m_controller, &QVariantAnimation::finished, this, [this] {
        // Once closed the body is dropped from the layout.
        if (!m_expanded)
            m_bodyBox->hide();
    });

    const QVariant stored = m_options.storage ? m_options.storage->read(m_options.listKey) : QVariant();
    m_expanded = stored.isValid() ? stored.toBool() : m_options.initiallyExpanded;
    applyProgress(m_expanded ? 1.0 : 0.0);
    m_bodyBox->setVisible(m_expanded);
    applyHeaderLook();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, [this] {
        applyHeaderLook();
        update();
    });

    // The owner learns a stored state that differs from its own starting state after the first frame.
    m_startReportPending = m_expanded != m_options.initiallyExpanded;
    QTimer::singleShot(0, this, [this] {
        // A change made before then has been reported already.
        if (m_startReportPending && m_options.onChanged)
            m_options.onChanged(m_expanded);
        m_startReportPending = false;
    });
}

void CustomProgrammaticExpansionTile::setExpanded(bool expanded) {
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    m_startReportPending = false;
    m_controller->stop();
    m_controller->setStartValue(m_progress);
    m_controller->setEndValue(expanded ? 1.0 : 0.0);
    m_controller->setDuration(int(animationMs * std::abs((expanded ? 1.0 : 0.0) - m_progress)) + 1);
    if (expanded)
        m_bodyBox->show();
    m_controller->start();
    if (m_options.storage)
        m_options.storage->write(m_options.listKey, expanded);
    if (m_options.onChanged)
        m_options.onChanged(expanded);
}

void CustomProgrammaticExpansionTile::applyProgress(double progress) {
    m_progress = progress;
    static const QEasingCurve easeIn(QEasingCurve::InQuad);
    static_cast<ClipBox *>(m_bodyBox)->setFactor(easeIn.valueForProgress(progress));
    update();
}

void CustomProgrammaticExpansionTile::setHovered(bool hovered) {
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    applyHeaderLook();
}

void CustomProgrammaticExpansionTile::applyHeaderLook() {
    const bool hovered = m_hovered || (m_keyFocus && (m_header->hasFocus() || m_addButton->hasFocus()));
    m_addButton->setVisible(hovered && m_options.canCreateChannel);
    static_cast<QToolButton *>(m_addButton)
        ->setIcon(IconFont::icon(QStringLiteral("add"), 16, ThemeHelper::textColor()));
    if (m_options.title) {
        // The title reads in the text colour while hovered, else in the secondary text colour.
        QPalette palette = m_options.title->palette();
        palette.setColor(QPalette::WindowText, hovered ? ThemeHelper::textColor() : ThemeHelper::secondaryTextColor());
        m_options.title->setPalette(palette);
    }
    m_header->update();
}

bool CustomProgrammaticExpansionTile::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == m_header || watched == m_addButton) &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Only the keyboard reveals the button; a window that hands the header its focus on activation does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (event->type() == QEvent::FocusIn)
            m_keyFocus = m_keyFocus || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                         reason == Qt::ShortcutFocusReason;
        else if (!m_header->hasFocus() && !m_addButton->hasFocus())
            m_keyFocus = false;
        applyHeaderLook();
    }
    if (watched == m_header) {
        switch (event->type()) {
        case QEvent::Enter:
            setHovered(true);
            break;
        case QEvent::Leave:
            setHovered(false);
            break;
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && m_header->rect().contains(mouse->position().toPoint())) {
                toggle();
                return true;
            }
            break;
        }
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                return true;
            break;
        case QEvent::Paint: {
            QPainter painter(m_header);
            painter.fillRect(m_header->rect(), m_options.backgroundColor);
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CustomProgrammaticExpansionTile::paintEvent(QPaintEvent *) {
    if (!m_options.backgroundColor.isValid())
        return;
    static const QEasingCurve easeOut(QEasingCurve::OutQuad);
    QPainter painter(this);
    painter.fillRect(rect(), withAlphaFactor(m_options.backgroundColor, easeOut.valueForProgress(m_progress)));
}

} // namespace kivo
