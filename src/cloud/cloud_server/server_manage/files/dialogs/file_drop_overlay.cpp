#include "cloud_server/server_manage/files/dialogs/file_drop_overlay.h"

#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/file_manager_look.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/status_colors.h"
#include "theme/tokens/type_scale.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace kivo::cloud {

namespace {
constexpr qreal kDropPanelShare = 0.6;
constexpr qreal kDropPanelRadius = 20;
constexpr qreal kDropFrameWidth = 2;
constexpr qreal kDropGlow = 160;
constexpr qreal kDropCircle = 90;
constexpr qreal kDropHintBottom = 30;

void dropPill(QPainter &p, const QRectF &box, const QColor &fill, const QColor &border) {
    p.setPen(border.isValid() ? QPen(border, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

QFont dropFont(const QFont &base, int size, QFont::Weight weight, qreal spacing = 0) {
    QFont f = base;
    f.setPixelSize(size);
    f.setWeight(weight);
    if (spacing > 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}
} // namespace

FileDropOverlay::FileDropOverlay(QWidget *page) : QWidget(page), m_path(QStringLiteral("/")) {
    setObjectName(QStringLiteral("fileDropOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    m_border = {ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.4), 12, 8, 2, 18};
    if (page) {
        page->installEventFilter(this);
        setGeometry(page->rect());
    }
    hide();
}

void FileDropOverlay::setCurrentPath(const QString &path) {
    m_path = path;
    update();
}

void FileDropOverlay::setOverlayVisible(bool visible) {
    if (visible && parentWidget()) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    const DashedBorderPainter next{ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.4), 12, 8, 2, 18};
    if (next.shouldRepaint(m_border))
        m_border = next;
    setVisible(visible);
}

bool FileDropOverlay::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

QRectF FileDropOverlay::panelRect() const {
    const QSizeF size(width() * kDropPanelShare, height() * kDropPanelShare);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void FileDropOverlay::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), ThemeHelper::shadeColor(tokens::fileManager().dropScrim));
    const QRectF panel = panelRect();
    paintPanel(p, panel);
    paintHint(p, panel);
}

void FileDropOverlay::paintPanel(QPainter &p, const QRectF &panel) {
    const QColor primary = ThemeHelper::primaryColor();
    const QColor white = ThemeHelper::onAccentColor();
    const auto &type = tokens::type();
    const auto &space = tokens::spacing();
    // The solid frame lies outside the panel's edge.
    const qreal half = kDropFrameWidth / 2;
    p.setPen(QPen(primary, kDropFrameWidth));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(panel.adjusted(-half, -half, half, half), kDropPanelRadius + half, kDropPanelRadius + half);
    m_border.paint(p, panel);

    const QPointF centre = panel.center();
    QRadialGradient glow(centre, kDropGlow / 2);
    glow.setColorAt(0, ThemeHelper::withOpacity(primary, 0.15));
    glow.setColorAt(0.3, ThemeHelper::withOpacity(primary, 0.15));
    glow.setColorAt(1, ThemeHelper::withOpacity(primary, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, kDropGlow / 2, kDropGlow / 2);

    const QFont titleFont = dropFont(font(), type.display, type.bold, 1);
    const QFont pathFont = dropFont(font(), type.body, type.regular);
    const QFontMetricsF tm(titleFont);
    const QFontMetricsF pm(pathFont);
    const qreal pillHeight = pm.height() + 2 * space.s;
    const qreal total = kDropCircle + space.xl + tm.height() + space.m + pillHeight;
    qreal y = centre.y() - total / 2;

    const QRectF circle(centre.x() - kDropCircle / 2, y, kDropCircle, kDropCircle);
    p.setPen(QPen(primary, 2));
    p.setBrush(ThemeHelper::withOpacity(primary, 0.1));
    p.drawEllipse(circle);
    const qreal glyph = kDropCircle / 2;
    IconFont::paint(p, QRectF(circle.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph)),
                    QStringLiteral("cloud_upload"), primary);
    y += kDropCircle + space.xl;

    p.setFont(titleFont);
    p.setPen(white);
    p.drawText(QRectF(panel.left(), y, panel.width(), tm.height()), Qt::AlignCenter,
               QStringLiteral("释放鼠标上传文件"));
    y += tm.height() + space.m;

    const qreal iconSize = pm.height();
    const qreal maxText = std::max<qreal>(0, panel.width() - 2 * space.xl - iconSize - 3 * space.s);
    const QString path = pm.elidedText(m_path, Qt::ElideMiddle, maxText);
    const qreal pillWidth = iconSize + space.s + pm.horizontalAdvance(path) + 2 * space.l;
    const QRectF pill(centre.x() - pillWidth / 2, y, pillWidth, pillHeight);
    dropPill(p, pill, ThemeHelper::shadeColor(0.3), QColor());
    const QColor soft = ThemeHelper::withOpacity(white, 0.8);
    IconFont::paint(p, QRectF(pill.left() + space.l, pill.center().y() - iconSize / 2, iconSize, iconSize),
                    QStringLiteral("folder"), soft);
    p.setFont(pathFont);
    p.setPen(soft);
    p.drawText(
        QRectF(pill.left() + space.l + iconSize + space.s, pill.top(), pm.horizontalAdvance(path) + 1, pillHeight),
        Qt::AlignLeft | Qt::AlignVCenter, path);
}

void FileDropOverlay::paintHint(QPainter &p, const QRectF &panel) {
    const QColor primary = ThemeHelper::primaryColor();
    const QColor white = ThemeHelper::onAccentColor();
    const auto &type = tokens::type();
    const auto &space = tokens::spacing();
    const QFont plain = dropFont(font(), type.label, type.regular);
    const QFont strong = dropFont(font(), type.label, type.bold);
    const QString first = QStringLiteral("可以同时上传多个文件但");
    const QString second = QStringLiteral("不支持文件夹");
    const QFontMetricsF fm(plain);
    const QFontMetricsF bm(strong);
    const qreal iconSize = fm.height();
    const qreal height = fm.height() + 2 * space.s;
    const qreal width = iconSize + space.s + fm.horizontalAdvance(first) + bm.horizontalAdvance(second) + 2 * space.l;
    const QRectF pill(panel.center().x() - width / 2, panel.bottom() - kDropHintBottom - height, width, height);
    dropPill(p, pill, ThemeHelper::withOpacity(primary, 0.1), ThemeHelper::withOpacity(primary, 0.3));
    qreal x = pill.left() + space.l;
    IconFont::paint(p, QRectF(x, pill.center().y() - iconSize / 2, iconSize, iconSize), QStringLiteral("info"),
                    ThemeHelper::withOpacity(white, 0.7));
    x += iconSize + space.s;
    p.setFont(plain);
    p.setPen(ThemeHelper::withOpacity(white, 0.7));
    p.drawText(QRectF(x, pill.top(), fm.horizontalAdvance(first) + 1, height), Qt::AlignLeft | Qt::AlignVCenter, first);
    x += fm.horizontalAdvance(first);
    p.setFont(strong);
    p.setPen(ThemeHelper::withOpacity(tokens::status().error, 0.9));
    p.drawText(QRectF(x, pill.top(), bm.horizontalAdvance(second) + 1, height), Qt::AlignLeft | Qt::AlignVCenter,
               second);
}

} // namespace kivo::cloud
