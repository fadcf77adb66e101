#include "captcha/block_puzzle_captcha.h"

#include "api/captcha/captcha_api.h"
#include "controls/close_button.h"
#include "controls/text_button.h"
#include "dialogs/overlay_dialog.h"
#include "models/captcha/block_puzzle.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/captcha_colors.h"
#include "theme/tokens/scrim_colors.h"
#include "theme/tokens/shadow_styles.h"
#include "theme/tokens/status_colors.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <memory>
#include <optional>

namespace kivo {

namespace {

const CaptchaColors &blockPuzzleCaptchaColors() { return tokens::captcha(); }
QColor resultColor(bool passed) { return passed ? tokens::status().success : tokens::status().error; }

QColor primaryColor() { return ThemeHelper::primaryColor(); }
QColor secondaryColor() { return ThemeHelper::secondaryColor(); }

constexpr int kBlockPuzzleCaptchaPadding = 16;
constexpr int kHeaderHeight = 48;

std::optional<QImage> decodeImage(const QString &base64) {
    if (base64.isEmpty())
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QImage image;
    if (!image.loadFromData(*decoded))
        return std::nullopt;
    return image;
}

// The 400 x 200 area: the picture, the piece over it and the result line.
class PuzzleArea : public QWidget {
public:
    explicit PuzzleArea(BlockPuzzleCaptcha *owner) : QWidget(owner), m_owner(owner) {
        setObjectName(QStringLiteral("captchaPicture"));
        setFixedSize(int(BlockPuzzleCaptcha::kImageWidth), int(BlockPuzzleCaptcha::kImageHeight));
        m_spinner.setStartValue(0.0);
        m_spinner.setEndValue(360.0);
        m_spinner.setDuration(1000);
        m_spinner.setLoopCount(-1);
        QObject::connect(&m_spinner, &QVariantAnimation::valueChanged, this, [this] { update(); });
        m_retry = new TextButton(QStringLiteral("重试"), TextButton::Tone::primary, this);
        m_retry->setObjectName(QStringLiteral("captchaRetry"));
        QObject::connect(m_retry, &TextButton::clicked, owner, &BlockPuzzleCaptcha::loadCaptcha);
        m_retry->hide();
    }

    void pictureChanged() {
        const bool failed = m_owner->isLoadFailed();
        if (m_owner->backgroundImage().isNull() && !failed)
            m_spinner.start();
        else
            m_spinner.stop();
        if (failed) {
            m_retry->adjustSize();
            m_retry->move((width() - m_retry->width()) / 2, height() / 2 + 4);
        }
        m_retry->setVisible(failed);
        update();
    }

    // Only the strips the piece left and entered are repainted.
    void pieceMoved(double from, double to) {
        const int w = int(BlockPuzzleCaptcha::kPieceWidth);
        update(QRect(int(std::max(0.0, from)) - 1, 0, w + 2, height()) |
               QRect(int(std::max(0.0, to)) - 1, 0, w + 2, height()));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF area = rect();
        const QImage &background = m_owner->backgroundImage();
        if (!background.isNull()) {
            // Cover the area, cropping what sticks out.
            const QSizeF scaled = QSizeF(background.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
            const QRectF target((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2,
                                scaled.width(), scaled.height());
            p.drawImage(target, background);
        } else {
            p.fillRect(area, blockPuzzleCaptchaColors().loading);
            if (m_owner->isLoadFailed()) {
                p.setPen(blockPuzzleCaptchaColors().mutedText);
                p.drawText(QRectF(0, area.center().y() - 28, area.width(), 24), Qt::AlignHCenter | Qt::AlignBottom,
                           QStringLiteral("加载失败"));
                return;
            }
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF spinner(area.center().x() - 12, area.center().y() - 26, 24, 24);
            p.setPen(QPen(primaryColor(), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawArc(spinner, int(-m_spinner.currentValue().toDouble() * 16), 270 * 16);
            p.setPen(blockPuzzleCaptchaColors().mutedText);
            p.drawText(QRectF(0, spinner.bottom() + 8, area.width(), 24), Qt::AlignHCenter | Qt::AlignTop,
                       QStringLiteral("加载中..."));
        }

        const QImage &piece = m_owner->pieceImage();
        if (!piece.isNull()) {
            const QRectF box(std::max(0.0, m_owner->pieceX()), 0, BlockPuzzleCaptcha::kPieceWidth, area.height());
            const QSizeF fitted = QSizeF(piece.size()).scaled(box.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(box.x() + (box.width() - fitted.width()) / 2,
                               box.y() + (box.height() - fitted.height()) / 2, fitted.width(), fitted.height()),
                        piece);
        }

        if (m_owner->isResultVisible())
            p.fillRect(QRectF(0, 0, m_owner->resultProgress() * area.width(), 3),
                       resultColor(m_owner->isResultSuccess()));
    }

private:
    BlockPuzzleCaptcha *m_owner;
    QVariantAnimation m_spinner;
    TextButton *m_retry;
};

// The 400 x 45 track with its filled part and the round handle.
class SliderTrack : public QWidget {
public:
    explicit SliderTrack(BlockPuzzleCaptcha *owner) : QWidget(owner), m_owner(owner) {
        setObjectName(QStringLiteral("captchaSlider"));
        setFixedSize(int(BlockPuzzleCaptcha::kImageWidth), int(BlockPuzzleCaptcha::kHandleSize));
        setMouseTracking(true);
    }

    QRectF handleRect() const {
        return {m_owner->handlePosition(), 0, BlockPuzzleCaptcha::kHandleSize, BlockPuzzleCaptcha::kHandleSize};
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double h = BlockPuzzleCaptcha::kHandleSize;
        const double radius = h / 2;
        const QRectF track(0, 0, width(), h);
        p.setPen(QPen(blockPuzzleCaptchaColors().trackBorder, 1));
        p.setBrush(blockPuzzleCaptchaColors().track);
        p.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

        // The filled part ends at the handle's centre; its right end is rounded only near the end of the
        // travel.
        const double handle = m_owner->handlePosition();
        const QRectF fill(0, 0, handle + radius, h);
        QPainterPath path;
        if (BlockPuzzleCaptcha::fillHasRoundedEnd(handle)) {
            path.addRoundedRect(fill, radius, radius);
        } else {
            path.moveTo(fill.right(), fill.top());
            path.lineTo(radius, fill.top());
            path.arcTo(QRectF(0, 0, h, h), 90, 180);
            path.lineTo(fill.right(), fill.bottom());
            path.closeSubpath();
        }
        p.fillPath(path, primaryColor());

        const QRectF knob = handleRect();
        const QRectF disc = knob.adjusted(0.5, 0.5, -0.5, -0.5);
        StylePainter::drawShadow(p, disc, disc.width() / 2, tokens::shadow().control);
        p.setPen(Qt::NoPen);
        p.setBrush(m_owner->handleColor());
        p.drawEllipse(disc);
        const bool resting = m_owner->handleColor() == blockPuzzleCaptchaColors().handle;
        const QColor onFill = ThemeHelper::onAccentColor();
        const QRectF iconBox(knob.center().x() - 12, knob.center().y() - 12, 24, 24);
        switch (m_owner->handleIcon()) {
        case BlockPuzzleCaptcha::HandleIcon::arrow:
            IconFont::paint(p, iconBox, QStringLiteral("arrow_forward"),
                            resting ? blockPuzzleCaptchaColors().arrow : onFill);
            break;
        case BlockPuzzleCaptcha::HandleIcon::tick:
            IconFont::paint(p, iconBox, QStringLiteral("check"), onFill);
            break;
        case BlockPuzzleCaptcha::HandleIcon::cross:
            IconFont::paint(p, iconBox, QStringLiteral("close"), onFill);
            break;
        }
    }

    void mousePressEvent(QMouseEvent *event) override {
        if (event->button() != Qt::LeftButton || !handleRect().contains(event->position()))
            return;
        m_dragging = true;
        m_owner->dragStart(ownerX(event));
    }
    void mouseMoveEvent(QMouseEvent *event) override {
        setCursor(handleRect().contains(event->position()) || m_dragging ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (m_dragging)
            m_owner->dragUpdate(ownerX(event));
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() != Qt::LeftButton || !m_dragging)
            return;
        m_dragging = false;
        m_owner->dragEnd();
    }

private:
    double ownerX(QMouseEvent *event) const { return mapTo(m_owner, event->position()).x(); }

    BlockPuzzleCaptcha *m_owner;
    bool m_dragging = false;
};

class CaptchaHeader : public QWidget {
public:
    explicit CaptchaHeader(QWidget *parent) : QWidget(parent) { setFixedHeight(kHeaderHeight); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Rounded on top only, where it meets the card's corners.
        QPainterPath rounded;
        rounded.addRoundedRect(rect(), 8, 8);
        QPainterPath lowerHalf;
        lowerHalf.addRect(QRectF(0, height() / 2.0, width(), height() / 2.0));
        p.fillPath(rounded.united(lowerHalf), primaryColor());
    }
};

// The header's and footer's glyph buttons: a faint disc under the pointer; in the tab chain.
IconButton::Style captchaGlyphStyle(std::function<QColor()> color) {
    IconButton::Style style;
    style.look = IconButton::Look::disc;
    style.box = 28;
    style.glyph = 22;
    style.color = std::move(color);
    style.hoverFill = [] { return tokens::scrim().faint; };
    return style;
}

// The captcha's own card, painted white whatever the theme.
class CaptchaCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(blockPuzzleCaptchaColors().card);
        p.drawRoundedRect(rect(), 8, 8);
    }
};

} // namespace

BlockPuzzleCaptcha::BlockPuzzleCaptcha(CaptchaApi &api, QWidget *parent) : QWidget(parent), m_api(api) {
    setObjectName(QStringLiteral("blockPuzzleCaptcha"));
    setAttribute(Qt::WA_StyledBackground, false);

    auto *card = new CaptchaCard(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);

    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new CaptchaHeader(card);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(kBlockPuzzleCaptchaPadding, 0, 10, 0);
    auto *title = new QLabel(QStringLiteral("请完成安全验证"), header);
    title->setObjectName(QStringLiteral("captchaTitle"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::Medium);
    title->setFont(titleFont);
    title->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(cssColor(ThemeHelper::onAccentColor())));
    auto *close = new CloseButton(captchaGlyphStyle([] { return ThemeHelper::onAccentColor(); }), {}, header);
    close->setFocusPolicy(Qt::TabFocus);
    close->setObjectName(QStringLiteral("captchaClose"));
    close->setToolTip(QStringLiteral("关闭"));
    headerRow->addWidget(title);
    headerRow->addStretch();
    headerRow->addWidget(close);
    column->addWidget(header);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(kBlockPuzzleCaptchaPadding, kBlockPuzzleCaptchaPadding, kBlockPuzzleCaptchaPadding, 10);
    body->setSpacing(kBlockPuzzleCaptchaPadding);
    auto *picture = new PuzzleArea(this);
    m_picture = picture;
    picture->setParent(card);
    auto *slider = new SliderTrack(this);
    m_slider = slider;
    slider->setParent(card);
    body->addWidget(picture);
    body->addWidget(slider);
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(0, 0, 0, 0);
    footer->addStretch();
    auto *refresh =
        new IconButton(QStringLiteral("refresh"), captchaGlyphStyle([] { return primaryColor(); }), {}, card);
    refresh->setFocusPolicy(Qt::TabFocus);
    refresh->setObjectName(QStringLiteral("captchaRefresh"));
    refresh->setToolTip(QStringLiteral("换一张"));
    footer->addWidget(refresh);
    body->addLayout(footer);
    column->addLayout(body);

    connect(close, &QToolButton::clicked, this, &BlockPuzzleCaptcha::closeRequested);
    connect(refresh, &QToolButton::clicked, this, &BlockPuzzleCaptcha::loadCaptcha);

    m_checkTimer = new QTimer(this);
    m_checkTimer->setSingleShot(true);
    connect(m_checkTimer, &QTimer::timeout, this, [this] { m_tasks.start(checkCaptcha(m_token, m_pieceX)); });

    m_reverseTimer = new QTimer(this);
    m_reverseTimer->setSingleShot(true);
    connect(m_reverseTimer, &QTimer::timeout, this, [this] {
        // Back from wherever the line is now.
        m_animation->setDirection(QAbstractAnimation::Backward);
        if (m_animation->state() != QAbstractAnimation::Running)
            m_animation->start();
    });

    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    QEasingCurve ease(QEasingCurve::BezierSpline);
    ease.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    m_animation->setEasingCurve(ease);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_offset = value.toDouble();
        m_picture->update(0, 0, m_picture->width(), 4);
    });
    connect(m_animation, &QVariantAnimation::finished, this, &BlockPuzzleCaptcha::onAnimationFinished);
    setTimings(m_timings);

    loadCaptcha();
}

BlockPuzzleCaptcha::~BlockPuzzleCaptcha() = default;

void BlockPuzzleCaptcha::setTimings(const Timings &timings) {
    m_timings = timings;
    m_checkTimer->setInterval(timings.checkDelayMs);
    m_reverseTimer->setInterval(timings.reverseDelayMs);
    m_animation->setDuration(timings.animationMs);
}

double BlockPuzzleCaptcha::calculateMappedPosition(double pieceX) {
    const double travel = kImageWidth - kPieceWidth;
    if (travel <= 0)
        return 0;
    return pieceX / travel * kHandleTravel;
}

void BlockPuzzleCaptcha::loadCaptcha() {
    m_checkTimer->stop();
    m_reverseTimer->stop();
    m_animation->stop();
    m_resultVisible = false;
    m_locked = false;
    m_passed = false;
    m_loadFailed = false;
    m_handleColor = blockPuzzleCaptchaColors().handle;
    m_handleIcon = HandleIcon::arrow;
    m_dragAnchor = 0;
    setPieceX(0);
    // No puzzle until the new one arrives: nothing to drag, no check with the old token.
    m_token.clear();
    m_background = QImage();
    m_piece = QImage();
    static_cast<PuzzleArea *>(m_picture)->pictureChanged();
    m_slider->update();
    m_tasks.start(runLoad());
}

QCoro::Task<void> BlockPuzzleCaptcha::runLoad() {
    const auto ticket = m_generation.next();
    std::optional<QJsonObject> reply;
    try {
        auto load = m_api.getBlockPuzzleCaptcha();
        reply = co_await m_tasks.guard(std::move(load));
    } catch (const std::exception &) {
        // ApiService has shown the error; the area says the puzzle did not load and offers "重试".
    }
    if (!m_generation.isCurrent(ticket))
        co_return;
    m_loadFailed = !reply;
    if (reply) {
        try {
            const auto puzzle = BlockPuzzle::fromJson(*reply);
            applyPuzzle(puzzle.originalImageBase64, puzzle.jigsawImageBase64, puzzle.token);
        } catch (const std::exception &) {
            useMockData();
        }
    } else {
        useMockData();
    }
    // The new puzzle starts with the piece at the left edge, right away rather than a frame later, so a
    // drag that starts at once is not undone under the pointer.
    setPieceX(0);
    static_cast<PuzzleArea *>(m_picture)->pictureChanged();
}

void BlockPuzzleCaptcha::applyPuzzle(const QString &original, const QString &jigsaw, const QString &token) {
    m_originalBase64 = original;
    m_jigsawBase64 = jigsaw;
    m_token = token;
    m_background = decodeImage(original).value_or(QImage());
    m_piece = decodeImage(jigsaw).value_or(QImage());
}

void BlockPuzzleCaptcha::useMockData() {
    m_originalBase64.clear();
    m_jigsawBase64.clear();
    m_background = QImage();
    m_piece = QImage();
    m_token = QStringLiteral("mockToken%1").arg(QRandomGenerator::global()->bounded(1000));
}

void BlockPuzzleCaptcha::setPieceX(double x) {
    const double before = m_pieceX;
    m_pieceX = x;
    if (m_picture)
        static_cast<PuzzleArea *>(m_picture)->pieceMoved(before, x);
    if (m_slider)
        m_slider->update();
}

void BlockPuzzleCaptcha::dragStart(double pointerX) {
    if (m_locked || m_token.isEmpty())
        return;
    m_dragging = true;
    m_dragAnchor = pointerX - handlePosition();
}

void BlockPuzzleCaptcha::dragUpdate(double pointerX) {
    if (m_locked || !m_dragging)
        return;
    const double handle = std::clamp(pointerX - m_dragAnchor, 0.0, kHandleTravel);
    setPieceX(handle * (kImageWidth - kPieceWidth) / kHandleTravel);
    if (m_pieceX > 0 && m_handleColor == blockPuzzleCaptchaColors().handle) {
        m_handleColor = secondaryColor();
        m_slider->update();
    }
}

void BlockPuzzleCaptcha::dragEnd() {
    if (m_locked || !m_dragging)
        return;
    m_dragging = false;
    // One check per release; a new release before it runs replaces it.
    m_checkTimer->start();
}

QCoro::Task<void> BlockPuzzleCaptcha::checkCaptcha(QString token, double x) {
    if (m_locked)
        co_return;
    m_locked = true;
    m_dragging = false;
    updateSliderColorIcon();
    const auto ticket = m_generation.next();
    bool passed = false;
    try {
        const QJsonObject point = BlockPuzzlePoint{x}.toJson();
        auto check = m_api.checkBlockPuzzleCaptcha(point, token);
        const auto reply = co_await m_tasks.guard(std::move(check));
        passed = CaptchaApi::isPassed(reply);
    } catch (const std::exception &) {
        // A refused or failed check is a wrong position.
    }
    if (!m_generation.isCurrent(ticket))
        co_return;
    if (passed)
        checkSuccess(token);
    else
        checkFail();
}

void BlockPuzzleCaptcha::showResult(bool success) {
    m_resultVisible = true;
    m_resultSuccess = success;
    m_passed = success;
    m_offset = 0;
    m_animation->stop();
    m_animation->setDirection(QAbstractAnimation::Forward);
    m_animation->start();
    updateSliderColorIcon();
    m_reverseTimer->start();
}

void BlockPuzzleCaptcha::checkFail() { showResult(false); }

void BlockPuzzleCaptcha::checkSuccess(const QString &token) {
    m_solvedToken = token;
    showResult(true);
}

void BlockPuzzleCaptcha::onAnimationFinished() {
    if (m_animation->direction() != QAbstractAnimation::Backward)
        return;
    m_resultVisible = false;
    m_picture->update();
    if (m_passed)
        emit succeeded(m_solvedToken);
    else
        loadCaptcha();
}

void BlockPuzzleCaptcha::updateSliderColorIcon() {
    QColor color;
    HandleIcon icon;
    if (m_locked) {
        color = resultColor(m_passed);
        icon = m_passed ? HandleIcon::tick : HandleIcon::cross;
    } else {
        color = m_pieceX > 0 ? secondaryColor() : blockPuzzleCaptchaColors().handle;
        icon = HandleIcon::arrow;
    }
    if (color == m_handleColor && icon == m_handleIcon)
        return;
    m_handleColor = color;
    m_handleIcon = icon;
    m_slider->update();
}

BlockPuzzleCaptcha *showBlockPuzzleCaptcha(QWidget *context, std::function<void(const QString &)> onSuccess,
                                           std::function<void(bool)> onClosed, CaptchaApi &api) {
    auto *dialog = new OverlayDialog(context);
    dialog->setObjectName(QStringLiteral("blockPuzzleCaptchaDialog"));
    // The captcha paints its own white card.
    dialog->setPanelDecorated(false);
    auto *captcha = new BlockPuzzleCaptcha(api);
    auto *layout = new QVBoxLayout(dialog->panel());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(captcha);

    // Passed only after onSuccess has run; every other way out passes nothing on.
    auto passed = std::make_shared<bool>(false);
    QObject::connect(dialog, &OverlayDialog::finished, [passed, onClosed] {
        if (onClosed)
            onClosed(*passed);
    });
    QObject::connect(captcha, &BlockPuzzleCaptcha::closeRequested, dialog, [dialog] { dialog->close(); });
    QObject::connect(captcha, &BlockPuzzleCaptcha::succeeded, dialog,
                     [dialog, passed, onSuccess](const QString &token) {
                         if (*passed || dialog->isClosing())
                             return;
                         *passed = true;
                         if (onSuccess)
                             onSuccess(token);
                         dialog->close();
                     });
    dialog->open();
    return captcha;
}

} // namespace kivo
