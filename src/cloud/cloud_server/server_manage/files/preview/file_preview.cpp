#include "cloud_server/server_manage/files/preview/file_preview.h"

#include "cloud_server/server_manage/files/dialogs/file_dialog_parts.h"
#include "controls/close_button.h"
#include "images/image_loader.h"
#include "style/icon_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "tooltips/plain_tool_tip.h"
#include "utils/shown_text.h"
#include "views/busy_spinner.h"
#include "views/rounded_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtMath>

namespace kivo::cloud {

namespace {

constexpr int kPreviewRing = 48;
constexpr int kPreviewIcon = 64;

// The received share of the picture as an arc over a faint track.
class PreviewRing : public QWidget {
public:
    explicit PreviewRing(QWidget *parent) : QWidget(parent) { setFixedSize(kPreviewRing, kPreviewRing); }
    void setFraction(qreal fraction) {
        m_fraction = std::clamp(fraction, 0.0, 1.0);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal stroke = tokens::sizes().spinnerStroke * 2;
        const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
        p.setPen(QPen(ThemeHelper::progressBackgroundColor(), stroke));
        p.drawEllipse(box);
        QPen arc(ThemeHelper::primaryColor(), stroke);
        arc.setCapStyle(Qt::RoundCap);
        p.setPen(arc);
        p.drawArc(box, 90 * 16, -int(360 * 16 * m_fraction));
    }

private:
    qreal m_fraction = 0;
};

QWidget *previewCentred(QWidget *parent, std::initializer_list<QWidget *> parts) {
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    column->setSpacing(tokens::spacing().m);
    column->addStretch(1);
    for (QWidget *part : parts) {
        part->setParent(page);
        column->addWidget(part, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return page;
}

} // namespace

FilePreview::FilePreview(QWidget *context, ImageLoader &images, QString fileName, FileType fileType, QString url)
    : OverlayDialog(context), m_url(url) {
    setObjectName(QStringLiteral("filePreview"));
    setPanelShape(tokens::radius().large, false);
    const auto &space = tokens::spacing();
    const auto &type = tokens::type();
    const bool video = fileType == FileType::video;
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(panel());
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(space.l, space.s, space.s, space.s);
    headerRow->setSpacing(space.s);
    headerRow->addWidget(FileDialogParts::icon(video ? QStringLiteral("videocam") : QStringLiteral("image"),
                                               tokens::sizes().icon, ThemeHelper::primaryColor(), header));
    auto *name = FileDialogParts::text(fileName, type.title, type.bold, ThemeHelper::textColor(), header);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name->setText(ShownText::elided(name->fontMetrics(), fileName, Qt::ElideRight, tokens::sizes().dialogBodyWidth));
    name->setToolTip(plainToolTip(fileName));
    headerRow->addWidget(name, 1);
    headerRow->addWidget(new CloseButton(
        CloseButton::dialog(), [this] { close(); }, header));
    column->addWidget(header);
    auto *divider = new RoundedBox([] { return ThemeHelper::dividerColor(); }, 0, panel());
    divider->setFixedHeight(1);
    column->addWidget(divider);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(space.l, space.l, space.l, space.l);
    m_stack = new QStackedWidget(panel());
    body->addWidget(m_stack, 1);
    column->addLayout(body, 1);

    m_spinner = new BusySpinner(kPreviewRing, tokens::sizes().spinnerStroke * 2, std::nullopt, panel());
    m_ring = new PreviewRing(panel());
    m_ring->hide();
    auto *ringHolder = new QWidget(panel());
    auto *ringLayout = new QHBoxLayout(ringHolder);
    ringLayout->setContentsMargins(0, 0, 0, 0);
    ringLayout->addWidget(m_spinner);
    ringLayout->addWidget(m_ring);
    m_stack->addWidget(previewCentred(m_stack, {ringHolder}));

    m_picture = new QLabel(m_stack);
    m_picture->setObjectName(QStringLiteral("previewPicture"));
    m_picture->setAlignment(Qt::AlignCenter);
    // A picture smaller than the panel sits in its middle, not in a corner.
    m_stack->addWidget(previewCentred(m_stack, {m_picture}));

    const QColor error = ThemeHelper::errorColor();
    m_stack->addWidget(previewCentred(
        m_stack, {FileDialogParts::icon(QStringLiteral("error"), kPreviewIcon, error, panel()),
                  FileDialogParts::text(QStringLiteral("加载图片失败"), type.body, type.regular, error, panel())}));

    m_urlLabel = FileDialogParts::text(url, type.caption, type.regular, ThemeHelper::secondaryTextColor(), panel());
    m_urlLabel->setWordWrap(true);
    m_urlLabel->setAlignment(Qt::AlignCenter);
    // An address wraps after its slashes; short ones keep one line.
    const int urlWidth =
        std::min(m_urlLabel->fontMetrics().horizontalAdvance(url) + 2, tokens::sizes().dialogBodyWidth);
    m_urlLabel->setMinimumWidth(urlWidth);
    m_urlLabel->setMaximumWidth(tokens::sizes().dialogBodyWidth);
    m_stack->addWidget(previewCentred(
        m_stack,
        {FileDialogParts::icon(QStringLiteral("videocam"), kPreviewIcon, ThemeHelper::secondaryTextColor(), panel()),
         FileDialogParts::text(QStringLiteral("视频预览"), type.body, type.regular, ThemeHelper::textColor(), panel()),
         m_urlLabel}));

    if (video) {
        setView(View::video);
        return;
    }
    setView(View::loading);
    connect(&images, &ImageLoader::downloadProgress, this, &FilePreview::onProgress);
    // The loader refuses anything but http(s); a refused address reads as a failed picture. The picture is asked
    // no larger than the room it has in the window, in device pixels: a huge one is never decoded whole.
    const qreal dpr = devicePixelRatioF();
    const QSize room = pictureRoom();
    images.fetchWithin(m_url, QSize(qCeil(room.width() * dpr), qCeil(room.height() * dpr)), this,
                       [this](const QImage &image) {
                           if (isClosing())
                               return;
                           if (image.isNull())
                               setView(View::failed);
                           else
                               showPicture(image);
                       });
}

FilePreview *FilePreview::show(QWidget *context, ImageLoader &images, const QString &fileName, FileType fileType,
                               const QString &url) {
    if (fileType != FileType::image && fileType != FileType::video)
        return nullptr;
    auto *preview = new FilePreview(context, images, fileName, fileType, url);
    preview->open();
    return preview;
}

QString FilePreview::urlText() const { return m_urlLabel->text(); }

void FilePreview::setView(View view) {
    m_view = view;
    m_stack->setCurrentIndex(static_cast<int>(view));
    relayout();
}

void FilePreview::onProgress(const QUrl &url, qint64 received, qint64 total) {
    if (url != m_url || m_view != View::loading)
        return;
    if (total <= 0) {
        m_progress.reset();
        m_ring->hide();
        m_spinner->show();
        return;
    }
    m_progress = qreal(received) / qreal(total);
    static_cast<PreviewRing *>(m_ring)->setFraction(*m_progress);
    m_spinner->hide();
    m_ring->show();
}

QSize FilePreview::pictureRoom() const {
    const auto &space = tokens::spacing();
    // The window the preview covers once open (it takes the window's size as it opens).
    const QSize area = (parentWidget() ? parentWidget()->size() : size()) * kWindowShare;
    // The header and the margins around the picture take their share of the panel.
    const int chrome = tokens::sizes().headerButton + 2 * space.s + 1 + 2 * space.l;
    return QSize(std::max(1, area.width() - 2 * space.l), std::max(1, area.height() - chrome));
}

void FilePreview::showPicture(const QImage &image) {
    // At most the room it has, and never larger than its own pixels; sharp on a dense screen.
    const QSize room = pictureRoom();
    QSize shown = image.size();
    if (shown.width() > room.width() || shown.height() > room.height())
        shown = shown.scaled(room, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const qreal dpr = devicePixelRatioF();
    QImage fitted = image;
    const QSize pixels(qCeil(shown.width() * dpr), qCeil(shown.height() * dpr));
    if (image.width() > pixels.width() || image.height() > pixels.height())
        fitted = image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(fitted);
    pixmap.setDevicePixelRatio(qreal(fitted.width()) / shown.width());
    m_picture->setPixmap(pixmap);
    m_picture->setFixedSize(shown);
    setView(View::picture);
}

QRect FilePreview::panelGeometry(const QSize &hint) const {
    const int edge = tokens::spacing().l;
    const QSize cap(std::min(int(width() * kWindowShare), width() - 2 * edge),
                    std::min(int(height() * kWindowShare), height() - 2 * edge));
    const QSize size = hint.boundedTo(cap).expandedTo(QSize(0, 0));
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

} // namespace kivo::cloud
