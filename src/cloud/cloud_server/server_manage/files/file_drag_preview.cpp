#include "cloud_server/server_manage/files/file_drag_preview.h"

#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/file_manager_look.h"
#include "theme/tokens/on_accent_colors.h"
#include "theme/tokens/shadow_styles.h"
#include "theme/tokens/spacing.h"

#include <QPainter>
#include <QPainterPath>

namespace kivo {

namespace {
constexpr int kPreviewIcon = 24;
constexpr int kShadowRoom = 6;
} // namespace

FileDragPreview::FileDragPreview(int count, std::optional<cloud::FileType> fileType, QWidget *parent)
    : QWidget(parent), m_count(count), m_type(fileType) {
    const int pad = tokens::spacing().s;
    setFixedSize(2 * kShadowRoom + 2 * pad + 2 * kPreviewIcon + tokens::spacing().s,
                 2 * kShadowRoom + 2 * pad + kPreviewIcon);
    setAttribute(Qt::WA_TranslucentBackground);
}

QString FileDragPreview::iconName() const {
    if (m_count == 1 && m_type)
        return *m_type == cloud::FileType::folder ? QStringLiteral("folder") : QStringLiteral("insert_drive_file");
    return QStringLiteral("file_copy");
}

QPixmap FileDragPreview::render(int count, std::optional<cloud::FileType> fileType, qreal devicePixelRatio) {
    FileDragPreview preview(count, fileType);
    QPixmap pixmap(preview.size() * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    preview.QWidget::render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    return pixmap;
}

void FileDragPreview::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
    const qreal radius = tokens::radius().large;
    StylePainter::drawShadow(p, card, radius, tokens::shadow().popup);
    p.setPen(Qt::NoPen);
    p.setBrush(ThemeHelper::cardColor());
    p.drawRoundedRect(card, radius, radius);
    const int pad = tokens::spacing().s;
    const QRectF icon(card.left() + pad, card.top() + pad, kPreviewIcon, kPreviewIcon);
    IconFont::paint(p, icon, iconName(), ThemeHelper::primaryColor());
    const QRectF badge(icon.right() + tokens::spacing().s, icon.top(), kPreviewIcon, kPreviewIcon);
    p.setBrush(ThemeHelper::primaryColor());
    p.drawEllipse(badge);
    p.setPen(tokens::onAccent().text);
    p.setFont(pixelFont(font(), tokens::fileManager().headerTextSize, true));
    p.drawText(badge, Qt::AlignCenter, QString::number(m_count));
}

} // namespace kivo
