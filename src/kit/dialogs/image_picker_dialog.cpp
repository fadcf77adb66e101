#include "dialogs/image_picker_dialog.h"

#include "controls/app_button.h"
#include "controls/close_button.h"
#include "controls/key_press.h"
#include "controls/tap_area.h"
#include "controls/text_button.h"
#include "dialogs/dialog_actions.h"
#include "dialogs/overlay_dialog.h"
#include "services/api_exception.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/on_accent_colors.h"
#include "theme/tokens/scrim_colors.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "toasts/toaster.h"
#include "tooltips/custom_tooltip.h"
#include "utils/task_scope.h"
#include "views/busy_spinner.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kivo {

namespace {

// The flow chosen in the option dialog goes on after that dialog closed; each flow watches its context itself.
TaskScope g_chosenFlows;

const QString kStillFilter = QStringLiteral("图片 (*.png *.jfif *.jpeg *.pjp *.pjpeg *.jpg)");
const QString kGifFilter = QStringLiteral("GIF (*.gif)");

QCoro::Task<std::optional<QJsonValue>> notSent() { co_return std::nullopt; }

QCoro::Task<std::optional<QJsonValue>> uploadImage(const ImagePickerDialog::Uploader &uploader, QByteArray bytes) {
    if (uploader)
        return uploader(std::move(bytes));
    qWarning("image upload: no uploader given");
    return notSent();
}

bool onScreen(const QPointer<QWidget> &view) { return view && view->isVisible(); }

QString chooseFile(const ImagePickerDialog::FileChooser &chooser, QWidget *context, const QString &filter) {
    if (chooser)
        return chooser(context, filter);
    return QFileDialog::getOpenFileName(context, QString(), QString(), filter);
}

// Tells a failure where the caller's toasts go, when it gave them.
void tellFailure(Toaster *toasts, const QString &text) {
    if (toasts)
        toasts->showError(text);
}

// Coloured through the sheet's role: the app sheet's colour would override one set through the palette.
QLabel *label(const QString &text, int pixelSize, QFont::Weight weight, AppStyle::TextRole role, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    QFont font = l->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    l->setFont(font);
    AppStyle::setTextRole(l, role);
    return l;
}

// One of the picker's modal steps: a panel in the background colour with corners of 8 over the
// dimmed barrier, coming in over 150 ms and going over 75 ms. Callers size and fill `body`.
class PickerDialog : public OverlayDialog {
public:
    PickerDialog(QWidget *context, bool closeOnBarrier, const QString &name) : OverlayDialog(context) {
        setObjectName(name);
        setBarrierDismissible(closeOnBarrier);
        setPanelColor(PanelColor::background);
        setPanelShape(tokens::radius().large, false);
        setAnimationDurations(150, 75);
        auto *frame = new QVBoxLayout(panel());
        frame->setContentsMargins(0, 0, 0, 0);
        body = new QWidget(panel());
        frame->addWidget(body);
    }
    // A header 50 pixels high with the title and a close button, and a divider under it.
    void addHeader(QVBoxLayout *column, const QString &title) {
        auto *header = new QWidget(body);
        header->setFixedHeight(50);
        auto *row = new QHBoxLayout(header);
        row->setContentsMargins(tokens::spacing().l, 0, tokens::spacing().m, 0);
        row->addWidget(label(title, tokens::type().title, tokens::type().medium, AppStyle::TextRole::normal, header),
                       1);
        auto *close = new CloseButton(
            CloseButton::dialog([] { return ThemeHelper::textColor(); }), [this] { this->close(); }, header);
        close->setObjectName(QStringLiteral("closeButton"));
        row->addWidget(close);
        column->addWidget(header);
        auto *divider = new QFrame(body);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(ThemeHelper::dividerColor())));
        column->addWidget(divider);
    }

    QWidget *body = nullptr;
};

// One of the two choices of the option dialog.
class OptionCard : public TapArea {
public:
    OptionCard(const QString &icon, const QString &title, const QString &subtitle, bool isGif,
               std::function<void()> onTap, QWidget *parent)
        : TapArea(std::move(onTap), parent), m_icon(icon), m_title(title), m_subtitle(subtitle), m_isGif(isGif) {
        setFixedSize(170, 140);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = isHovered() ? ThemeHelper::primaryColor() : ThemeHelper::textColor();
        p.setPen(QPen(isHovered() ? ThemeHelper::primaryColor() : ThemeHelper::dividerColor(), 1));
        p.setBrush(ThemeHelper::cardColor());
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        IconFont::paint(p, QRectF(65, 22, 40, 40), m_icon, accent);
        const TypeScale &type = tokens::type();
        QFont font = p.font();
        font.setPixelSize(type.body);
        p.setFont(font);
        p.setPen(accent);
        QRectF titleBox(0, 72, width(), 20);
        if (m_isGif) {
            const int textWidth = p.fontMetrics().horizontalAdvance(m_title);
            const qreal left = (width() - textWidth - 20) / 2.0;
            IconFont::paint(p, QRectF(left, 74, 16, 16), QStringLiteral("refresh"), accent);
            titleBox.setLeft(left + 20);
            p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, m_title);
        } else {
            p.drawText(titleBox, Qt::AlignCenter, m_title);
        }
        font.setPixelSize(type.caption);
        font.setWeight(m_isGif ? type.bold : type.regular);
        p.setFont(font);
        p.setPen(m_isGif ? ThemeHelper::primaryColor() : ThemeHelper::secondaryTextColor());
        p.drawText(QRectF(0, 98, width(), 18), Qt::AlignCenter, m_subtitle);
    }

private:
    QString m_icon, m_title, m_subtitle;
    bool m_isGif;
};

// The picture under a crop frame of the caller's aspect ratio, turned by quarter turns as a
// whole. The frame is moved by dragging and resized with the wheel; the crop is taken from the
// picture as it was read.
class CropView : public QWidget {
public:
    CropView(QImage image, double aspectRatio, bool circle, QWidget *parent)
        : QWidget(parent), m_image(std::move(image)), m_aspect(aspectRatio > 0 ? aspectRatio : 1.0), m_circle(circle) {
        setObjectName(QStringLiteral("cropView"));
        setFixedSize(450, 400);
        // The largest frame of the aspect ratio, centred.
        QSizeF frame(m_image.width(), m_image.width() / m_aspect);
        if (frame.height() > m_image.height())
            frame = QSizeF(m_image.height() * m_aspect, m_image.height());
        m_frame =
            QRectF(QPointF((m_image.width() - frame.width()) / 2, (m_image.height() - frame.height()) / 2), frame);
    }
    int turns = 0;

    QRect cropRect() const { return m_frame.toAlignedRect().intersected(m_image.rect()); }
    QImage crop() const { return m_image.copy(cropRect()); }

protected:
    // Picture pixels to the unturned view.
    double displayScale() const {
        QSizeF room = (turns % 2) ? QSizeF(height(), width()) : QSizeF(size());
        return std::min(room.width() / m_image.width(), room.height() / m_image.height());
    }
    QTransform viewTransform() const {
        const double s = displayScale();
        QTransform t;
        t.translate(width() / 2.0, height() / 2.0);
        t.rotate(turns * 90);
        t.scale(s, s);
        t.translate(-m_image.width() / 2.0, -m_image.height() / 2.0);
        return t;
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), ThemeHelper::backgroundColor());
        if (m_image.isNull())
            return;
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setTransform(viewTransform());
        p.drawImage(QPointF(0, 0), m_image);
        QPainterPath outside;
        outside.addRect(QRectF(m_image.rect()));
        QPainterPath frame;
        if (m_circle)
            frame.addEllipse(m_frame);
        else
            frame.addRect(m_frame);
        p.fillPath(outside.subtracted(frame), tokens::scrim().crop);
        p.setPen(QPen(ThemeHelper::onAccentColor(), 2 / displayScale()));
        p.drawPath(frame);
    }
    void mousePressEvent(QMouseEvent *event) override { m_last = viewTransform().inverted().map(event->position()); }
    void mouseMoveEvent(QMouseEvent *event) override {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        const QPointF now = viewTransform().inverted().map(event->position());
        m_frame.translate(now - m_last);
        m_last = now;
        keepInside();
        update();
    }
    void wheelEvent(QWheelEvent *event) override {
        const double factor = event->angleDelta().y() > 0 ? 0.95 : 1.05;
        const QPointF centre = m_frame.center();
        QSizeF size = m_frame.size() * factor;
        if (size.width() > m_image.width())
            size = QSizeF(m_image.width(), m_image.width() / m_aspect);
        if (size.height() > m_image.height())
            size = QSizeF(m_image.height() * m_aspect, m_image.height());
        if (size.width() >= 16 && size.height() >= 16) {
            m_frame = QRectF(QPointF(), size);
            m_frame.moveCenter(centre);
            keepInside();
            update();
        }
        event->accept();
    }

private:
    void keepInside() {
        m_frame.moveLeft(std::clamp(m_frame.left(), 0.0, m_image.width() - m_frame.width()));
        m_frame.moveTop(std::clamp(m_frame.top(), 0.0, m_image.height() - m_frame.height()));
    }
    QImage m_image;
    double m_aspect;
    bool m_circle;
    QRectF m_frame;
    QPointF m_last;
};

QByteArray encode(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Photos stay small as JPEG; pictures with transparency keep it as PNG.
    if (image.hasAlphaChannel())
        image.save(&buffer, "PNG");
    else
        image.save(&buffer, "JPEG", 92);
    return bytes;
}

bool usable(const std::optional<QJsonValue> &result) {
    return result && !(result->isBool() && !result->toBool()) && !result->isNull() && !result->isUndefined();
}

// The cropper: crop area, rotate buttons and the actions. Stays open until the upload succeeds
// or the user closes it.
class CropperDialog : public PickerDialog {
public:
    CropperDialog(QWidget *context, QImage image, double aspectRatio, bool circle, ImagePickerDialog::Uploader uploader,
                  Toaster *toasts, std::function<void(const QJsonObject &)> onSelected)
        : PickerDialog(context, false, QStringLiteral("imageCropperDialog")), m_uploader(std::move(uploader)),
          m_toasts(toasts), m_onSelected(std::move(onSelected)) {
        body->setFixedWidth(450);
        auto *column = new QVBoxLayout(body);
        const Spacing &space = tokens::spacing();
        const TypeScale &type = tokens::type();
        column->setContentsMargins(0, 0, 0, space.l);
        column->setSpacing(0);
        addHeader(column, QStringLiteral("裁剪图片"));
        m_view = new CropView(std::move(image), aspectRatio, circle, body);
        column->addWidget(m_view);

        m_cover = new QWidget(m_view);
        m_cover->setObjectName(QStringLiteral("processingCover"));
        m_cover->setGeometry(m_view->rect());
        m_cover->setAttribute(Qt::WA_StyledBackground);
        m_cover->setStyleSheet(
            QStringLiteral("#processingCover { background: %1; }").arg(cssColor(tokens::scrim().busy)));
        auto *coverColumn = new QVBoxLayout(m_cover);
        coverColumn->setAlignment(Qt::AlignCenter);
        coverColumn->setSpacing(space.s);
        coverColumn->addWidget(new BusySpinner(32, 3, ThemeHelper::onAccentColor(), m_cover), 0, Qt::AlignHCenter);
        coverColumn->addSpacing(space.s);
        auto *working = label(QStringLiteral("正在处理图片..."), type.dialogTitle, type.medium,
                              AppStyle::TextRole::onAccent, m_cover);
        working->setAlignment(Qt::AlignCenter);
        auto *patience =
            label(QStringLiteral("请耐心等待"), type.body, type.regular, AppStyle::TextRole::onAccentMuted, m_cover);
        patience->setAlignment(Qt::AlignCenter);
        coverColumn->addWidget(working);
        coverColumn->addWidget(patience);
        m_cover->hide();

        auto *rotateRow = new QHBoxLayout;
        rotateRow->setContentsMargins(0, space.m, 0, space.m);
        rotateRow->addStretch(1);
        m_left = rotateButton(QStringLiteral("rotate_left"), QStringLiteral("向左旋转90°"), -1);
        m_right = rotateButton(QStringLiteral("rotate_right"), QStringLiteral("向右旋转90°"), 1);
        rotateRow->addWidget(m_left);
        rotateRow->addSpacing(space.l);
        rotateRow->addWidget(m_right);
        rotateRow->addStretch(1);
        column->addLayout(rotateRow);

        m_cancel = new TextButton(QStringLiteral("取消"), TextButton::Tone::primary, body);
        m_cancel->setObjectName(QStringLiteral("cancelButton"));
        connect(m_cancel, &TextButton::clicked, this, [this] { close(); });
        m_confirm = DialogActions::confirmButton(
            QStringLiteral("确定"), QStringLiteral("处理中..."), [this] { confirm(); }, body);
        m_confirm->setObjectName(QStringLiteral("confirmButton"));
        // The picture as shown is the likely answer: the dialog opens on 确定, and Enter takes it.
        setDefaultButton(m_confirm);
        auto *actions = DialogActions::row(m_cancel, m_confirm);
        actions->setContentsMargins(space.l, 0, space.l, 0);
        column->addLayout(actions);
    }

private:
    QToolButton *rotateButton(const QString &icon, const QString &tooltip, int step) {
        auto *button = new QToolButton(body);
        const int side = tokens::sizes().iconLarge;
        button->setIcon(IconFont::icon(icon, side, ThemeHelper::textColor()));
        button->setIconSize(QSize(side, side));
        new CustomTooltip(tooltip, button, true, QPoint(0, 16));
        button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: %2px; padding: 6px; }")
                                  .arg(cssColor(ThemeHelper::cardColor()))
                                  .arg(tokens::radius().large));
        connect(button, &QToolButton::clicked, this, [this, step] {
            m_view->turns = ImagePickerDialog::quarterTurns(m_view->turns, step);
            m_view->setProperty("quarterTurns", m_view->turns);
            m_view->update();
        });
        return button;
    }

    void setProcessing(bool processing) {
        m_cover->setVisible(processing);
        m_left->setEnabled(!processing);
        m_right->setEnabled(!processing);
        m_cancel->setEnabled(!processing);
        m_confirm->setLoading(processing);
    }

    void confirm() {
        setProcessing(true);
        const QImage cropped = m_view->crop();
        if (cropped.isNull()) {
            setProcessing(false);
            tellFailure(m_toasts, QStringLiteral("图片裁剪失败: ") + QStringLiteral("无法裁剪所选区域"));
            return;
        }
        m_tasks.start(upload(this, m_uploader, m_toasts, encode(cropped), m_onSelected));
    }

    // The uploader is the frame's own copy: the dialog may go while the upload runs.
    static QCoro::Task<void> upload(CropperDialog *self, ImagePickerDialog::Uploader uploader, Toaster *toasts,
                                    QByteArray bytes, std::function<void(const QJsonObject &)> onSelected) {
        std::optional<QJsonValue> result;
        bool failed = false;
        try {
            auto uploading = uploadImage(uploader, std::move(bytes));
            result = co_await self->m_tasks.guard(std::move(uploading));
        } catch (const std::exception &) {
            failed = true; // the upload has shown "上传出错: " already
        }
        // Closed meanwhile: nothing is handed over.
        if (self->isClosing() || !self->isVisible())
            co_return;
        if (failed || !usable(result)) {
            self->setProcessing(false);
            if (!failed)
                tellFailure(toasts, QStringLiteral("图片上传失败，请重试"));
            co_return;
        }
        self->close();
        if (onSelected)
            onSelected(ImagePickerDialog::selectionFor(*result));
    }

    ImagePickerDialog::Uploader m_uploader;
    Toaster *m_toasts;
    std::function<void(const QJsonObject &)> m_onSelected;
    CropView *m_view = nullptr;
    QWidget *m_cover = nullptr;
    QToolButton *m_left = nullptr;
    QToolButton *m_right = nullptr;
    TextButton *m_cancel = nullptr;
    AppButton *m_confirm = nullptr;
    TaskScope m_tasks;
};

QCoro::Task<void> pickStaticImage(QPointer<QWidget> context, ImagePickerDialog::Source source,
                                  std::function<void(const QJsonObject &)> onSelected, double aspectRatio,
                                  bool withCircleUi) {
    const QString path = chooseFile(source.chooseFile, context, kStillFilter);
    if (path.isEmpty() || !onScreen(context))
        co_return;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        tellFailure(source.toasts, QStringLiteral("图片裁剪失败: ") + reader.errorString());
        co_return;
    }
    if (!onScreen(context))
        co_return;
    if (!overlayHostFor(context))
        co_return;
    auto *cropper = new CropperDialog(context, image, aspectRatio, withCircleUi, std::move(source.upload),
                                      source.toasts, std::move(onSelected));
    cropper->open();
}

QCoro::Task<void> pickGifImage(QPointer<QWidget> context, ImagePickerDialog::Source source,
                               std::function<void(const QJsonObject &)> onSelected) {
    const QString path = chooseFile(source.chooseFile, context, kGifFilter);
    if (path.isEmpty() || !onScreen(context) || !overlayHostFor(context))
        co_return;
    // The progress dialog, which the user cannot close.
    QPointer<PickerDialog> progress = new PickerDialog(context, false, QStringLiteral("gifUploadDialog"));
    QWidget *panel = progress->body;
    panel->setFixedWidth(350);
    auto *column = new QVBoxLayout(panel);
    // Copies: the theme may change while this waits.
    const Spacing space = tokens::spacing();
    const TypeScale type = tokens::type();
    column->setContentsMargins(space.xxl, space.xxl, space.xxl, space.xxl);
    column->setSpacing(space.l);
    column->setAlignment(Qt::AlignHCenter);
    column->addWidget(
        label(QStringLiteral("上传GIF图片"), type.dialogTitle, type.bold, AppStyle::TextRole::normal, panel), 0,
        Qt::AlignHCenter);
    auto *preview = new QLabel(panel);
    preview->setFixedSize(150, 150);
    preview->setAlignment(Qt::AlignCenter);
    preview->setStyleSheet(QStringLiteral("border: 1px solid %1;").arg(cssColor(ThemeHelper::dividerColor())));
    const QImage first(path);
    if (first.isNull())
        preview->setPixmap(IconFont::pixmap(QStringLiteral("broken_image"), 50, ThemeHelper::secondaryTextColor()));
    else
        preview->setPixmap(QPixmap::fromImage(first.scaled(148, 148, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    column->addWidget(preview, 0, Qt::AlignHCenter);
    column->addWidget(new BusySpinner(tokens::sizes().spinnerLarge, 2.5, std::nullopt, panel), 0, Qt::AlignHCenter);
    column->addWidget(
        label(QStringLiteral("正在上传GIF图片..."), type.body, type.regular, AppStyle::TextRole::normal, panel), 0,
        Qt::AlignHCenter);
    progress->open();

    std::optional<QJsonValue> result;
    QString error;
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        const QByteArray bytes = file.readAll();
        auto uploading = uploadImage(source.upload, bytes);
        result = co_await uploading;
    } catch (const std::exception &e) {
        error = errorText(e);
    }
    // The progress dialog cannot be closed by the user: it goes whatever happened to the page.
    if (progress)
        progress->close();
    if (!onScreen(context))
        co_return;
    if (!error.isEmpty()) {
        tellFailure(source.toasts, QStringLiteral("GIF上传出错: ") + error);
        co_return;
    }
    if (!usable(result)) {
        tellFailure(source.toasts, QStringLiteral("GIF上传失败，请重试"));
        co_return;
    }
    if (onSelected)
        onSelected(ImagePickerDialog::selectionFor(*result));
}

} // namespace

QJsonObject ImagePickerDialog::selectionFor(const QJsonValue &body) {
    if (body.isObject())
        return body.toObject();
    return QJsonObject{{QStringLiteral("savePath"), body}, {QStringLiteral("previewPath"), body}};
}

QCoro::Task<void> ImagePickerDialog::show(QWidget *context, Source source,
                                          std::function<void(const QJsonObject &)> onSelected, QString title,
                                          double aspectRatio, bool staticImageOnly, bool withCircleUi) {
    QPointer<QWidget> view(context);
    if (staticImageOnly) {
        auto picking = pickStaticImage(view, std::move(source), std::move(onSelected), aspectRatio, withCircleUi);
        co_await picking;
        co_return;
    }
    if (!overlayHostFor(context))
        co_return;
    auto *options = new PickerDialog(context, true, QStringLiteral("imagePickerOptions"));
    options->body->setFixedSize(450, 250);
    auto *column = new QVBoxLayout(options->body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    options->addHeader(column, title);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *still = new OptionCard(
        QStringLiteral("image"), QStringLiteral("上传图片"), QStringLiteral("仅支持JPG/PNG"), false,
        [options, view, source, onSelected, aspectRatio, withCircleUi] {
            options->close();
            g_chosenFlows.start(pickStaticImage(view, source, onSelected, aspectRatio, withCircleUi));
        },
        options->body);
    still->setObjectName(QStringLiteral("stillPictureCard"));
    auto *gif = new OptionCard(
        QStringLiteral("gif_box"), QStringLiteral("选择GIF"), QStringLiteral("限时免费开放"), true,
        [options, view, source, onSelected] {
            options->close();
            g_chosenFlows.start(pickGifImage(view, source, onSelected));
        },
        options->body);
    gif->setObjectName(QStringLiteral("gifCard"));
    row->addWidget(still);
    row->addStretch(1);
    row->addWidget(gif);
    row->addStretch(1);
    // The two choices side by side: Left and Right move between them.
    new ArrowKeyGroup(options->body, Qt::Horizontal, [still, gif] { return QList<QWidget *>{still, gif}; });
    column->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    options->open();
    // The caller waits for the choice, not for the chosen flow, which goes on by itself.
    auto closing = options->result();
    co_await closing;
}

} // namespace kivo
