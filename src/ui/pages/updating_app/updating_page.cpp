#include "pages/updating_app/updating_page.h"

#include "app/main_window.h"
#include "controls/close_button.h"
#include "dialogs/confirm_dialog.h"
#include "images/bundled_picture.h"
#include "platform/installer_runner.h"
#include "services/api_exception.h"
#include "services/update_check_service.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "theme/text_style.h"
#include "theme/theme_type.h"
#include "theme/tokens/update_screen_colors.h"
#include "utils/file_size_formatter.h"
#include "views/ping_pong_animation.h"
#include "views/safe_html_view.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>

namespace kivo {

namespace {

const UpdateScreenColors &colors() { return tokens::updateScreen(); }

constexpr int kUpdatingPageBarWidth = 260;
constexpr int kLogoSize = 96;
constexpr int kFloat = 8;

QLabel *textLabel(const QString &text, int pixelSize, AppStyle::TextRole role, bool bold, QWidget *parent) {
    auto *label = new QLabel(parent);
    // The target version comes from the server: shown as the text it is.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    AppStyle::setTextRole(label, role);
    return label;
}

// The logo in a round glow, floating 8 px up and down on a 2 s ease-in-out that runs forth and back.
class AnimatedFloatingLogo : public QWidget {
public:
    explicit AnimatedFloatingLogo(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("animatedFloatingLogo"));
        setFixedSize(kLogoSize + 64, kLogoSize + 64 + 2 * kFloat);
        m_logo = bundledPixmap(QStringLiteral(":/assets/images/app/app_logo.png"));
        m_controller = new PingPongAnimation(0.0, 1.0, 2000, QEasingCurve::InOutQuad, this);
        connect(m_controller, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_offset = -kFloat + 2 * kFloat * value.toReal();
            update();
        });
        m_controller->start();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPointF centre(width() / 2.0, height() / 2.0 + m_offset);
        QRadialGradient glow(centre, width() / 2.0);
        QColor inner = colors().gradientStart;
        inner.setAlpha(90);
        QColor outer = colors().gradientEnd;
        outer.setAlpha(0);
        glow.setColorAt(0.45, inner);
        glow.setColorAt(1.0, outer);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(centre, width() / 2.0, width() / 2.0);

        const QRectF box(centre.x() - kLogoSize / 2.0, centre.y() - kLogoSize / 2.0, kLogoSize, kLogoSize);
        QPainterPath round;
        round.addEllipse(box);
        painter.setClipPath(round);
        if (!m_logo.isNull()) {
            painter.drawPixmap(box.toRect(), m_logo);
            return;
        }
        // Without the picture: the brand gradient with the initial.
        QLinearGradient fill(box.topLeft(), box.bottomRight());
        fill.setColorAt(0, colors().gradientStart);
        fill.setColorAt(1, colors().gradientEnd);
        painter.fillRect(box, fill);
        QFont font = this->font();
        font.setPixelSize(kLogoSize / 2);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(colors().text);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("K"));
    }

private:
    QPixmap m_logo;
    QVariantAnimation *m_controller = nullptr;
    qreal m_offset = -kFloat;
};

// The transparent strip along the top edge that moves the frameless window.
class UpdatingPageDragStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && window()->windowHandle())
            window()->windowHandle()->startSystemMove();
    }
};

// 260 px: the fill is progress × 260 px in the brand gradient; width changes animate over 200 ms.
class GradientProgressBar : public QWidget {
public:
    explicit GradientProgressBar(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("updateProgressBar"));
        setFixedSize(kUpdatingPageBarWidth, 8);
        m_animation = new QVariantAnimation(this);
        m_animation->setDuration(200);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_shown = value.toReal();
            update();
        });
    }
    void setFill(qreal width) {
        if (qFuzzyCompare(width + 1, m_target + 1))
            return;
        m_target = width;
        m_animation->stop();
        m_animation->setStartValue(m_shown);
        m_animation->setEndValue(width);
        m_animation->start();
    }
    qreal targetFill() const { return m_target; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors().track);
        painter.drawRoundedRect(rect(), 4, 4);
        if (m_shown <= 0)
            return;
        QLinearGradient fill(0, 0, kUpdatingPageBarWidth, 0);
        fill.setColorAt(0, colors().gradientStart);
        fill.setColorAt(1, colors().gradientEnd);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(0, 0, qMin<qreal>(m_shown, kUpdatingPageBarWidth), height()), 4, 4);
    }

private:
    QVariantAnimation *m_animation = nullptr;
    qreal m_shown = 0;
    qreal m_target = 0;
};

qint64 steadyMs() {
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

} // namespace

UpdatingPage::UpdatingPage(UpdateStatus status, std::optional<VersionCheckResult> result, QWidget *parent)
    : QWidget(parent), m_status(status), m_result(std::move(result)) {
    setObjectName(QStringLiteral("updatingPage"));
    setAttribute(Qt::WA_StyledBackground, false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 48, 24, 24);
    column->setSpacing(0);
    column->addStretch(1);

    auto *logo = new AnimatedFloatingLogo(this);
    column->addWidget(logo, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(textLabel(QStringLiteral("柯沃开黑"), 28, AppStyle::TextRole::updateScreen, true, this), 0,
                      Qt::AlignHCenter);
    column->addSpacing(24);

    if (m_status == UpdateStatus::checking)
        column->addWidget(
            textLabel(QStringLiteral("正在检查更新..."), 14, AppStyle::TextRole::updateScreenMuted, false, this), 0,
            Qt::AlignHCenter);
    else
        column->addWidget(buildUpdatingForm(), 0, Qt::AlignHCenter);

    column->addStretch(1);
    column->addSpacing(16);
    const QString version = getCurrentVersion();
    auto *versionLabel = textLabel(QStringLiteral("当前版本：v") + (version.isEmpty() ? QStringLiteral("--") : version),
                                   12, AppStyle::TextRole::updateScreenMuted, false, this);
    versionLabel->setObjectName(QStringLiteral("currentVersionLabel"));
    column->addWidget(versionLabel, 0, Qt::AlignHCenter);

    m_dragStrip = new UpdatingPageDragStrip(this);
    CloseButton::Style closeStyle;
    closeStyle.look = CloseButton::Look::round;
    closeStyle.box = 32;
    closeStyle.glyph = 18;
    closeStyle.color = [] { return colors().text; };
    closeStyle.fill = [] { return colors().closeIdle; };
    closeStyle.hoverFill = [] { return colors().closeHover; }; // red under the pointer
    m_closeButton = new CloseButton(
        closeStyle, [this] { requestClose(); }, this);
    m_closeButton->setObjectName(QStringLiteral("updateCloseButton"));
    refresh();

    if (m_status == UpdateStatus::updating && m_result && m_result->targetVersion) {
        // After the caller's set-up, so tests and the start-up can fill in the environment first.
        QTimer::singleShot(0, this, [this] { m_tasks.start(downloadUpdatePackage()); });
    }
}

UpdatingPage::~UpdatingPage() = default;

QString UpdatingPage::getCurrentVersion() { return UpdateCheckService::currentVersion(); }

QWidget *UpdatingPage::buildUpdatingForm() {
    auto *form = new QWidget(this);
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    const QString target = m_result ? m_result->targetVersion.value_or(QString()) : QString();
    if (!target.isEmpty()) {
        auto *title = textLabel(QStringLiteral("v") + target + QStringLiteral(" 更新内容:"), 16,
                                AppStyle::TextRole::updateScreen, true, form);
        title->setObjectName(QStringLiteral("targetVersionLabel"));
        layout->addWidget(title, 0, Qt::AlignHCenter);
    }

    auto *notes = new SafeHtmlView(form);
    notes->setObjectName(QStringLiteral("releaseNotes"));
    notes->setFixedTheme(ThemeType::dark);
    notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    notes->setFrameShape(QFrame::NoFrame);
    notes->setMaximumSize(650, 240);
    notes->setMinimumWidth(650);
    notes->setFixedHeight(240);
    notes->setStyleSheet(
        QStringLiteral("QTextBrowser { background: transparent; color: %1; border: 1px solid %2; border-radius: 8px;"
                       " padding: 8px 12px; }"
                       "QScrollBar:vertical { background: transparent; width: 8px; margin: 4px 2px; }"
                       "QScrollBar::handle:vertical { background: %3; border-radius: 3px; min-height: 24px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; border: none; background: none; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
            .arg(cssColor(colors().text), cssColor(colors().line), cssColor(colors().scrollHandle)));
    notes->setHtmlContent(m_result ? m_result->content.value_or(QString()) : QString());
    layout->addWidget(notes, 0, Qt::AlignHCenter);
    layout->addSpacing(12);

    m_subStatusLabel = textLabel(QString(), 14, AppStyle::TextRole::updateScreenMuted, false, form);
    m_subStatusLabel->setObjectName(QStringLiteral("subStatusLabel"));
    layout->addWidget(m_subStatusLabel, 0, Qt::AlignHCenter);
    m_progressBar = new GradientProgressBar(form);
    layout->addWidget(m_progressBar, 0, Qt::AlignHCenter);
    m_progressLabel = textLabel(QString(), 13, AppStyle::TextRole::updateScreen, false, form);
    m_progressLabel->setObjectName(QStringLiteral("progressLabel"));
    layout->addWidget(m_progressLabel, 0, Qt::AlignHCenter);
    return form;
}

QString UpdatingPage::progressText() const {
    if (!m_progress)
        return QStringLiteral("--");
    QString text = QString::number(qRound(*m_progress * 100)) + QLatin1Char('%');
    if (m_speed)
        text += QStringLiteral(" (") + FileSizeFormatter::formatBytes(static_cast<qint64>(*m_speed)) +
                QStringLiteral("/s)");
    return text;
}

QString UpdatingPage::subStatusText() const {
    if (!m_notice.isEmpty())
        return m_notice;
    return m_subStatus == UpdateSubStatus::downloading ? QStringLiteral("正在下载，请稍候...")
                                                       : QStringLiteral("正在安装，请稍候...");
}

void UpdatingPage::refresh() {
    if (m_subStatusLabel)
        m_subStatusLabel->setText(subStatusText());
    if (m_progressLabel)
        m_progressLabel->setText(progressText());
    if (m_progressBar)
        static_cast<GradientProgressBar *>(m_progressBar)->setFill(m_progress.value_or(0) * kUpdatingPageBarWidth);
}

qint64 UpdatingPage::now() const { return m_env.clock ? m_env.clock() : steadyMs(); }

void UpdatingPage::reportProgress(qint64 received, qint64 total) {
    const qint64 time = now();
    if (m_lastReportTime && time - *m_lastReportTime >= 1) {
        const qint64 bytes = received - m_lastBytes;
        const double seconds = double(time - *m_lastReportTime) / 1000.0;
        if (seconds > 0)
            m_speed = double(bytes) / seconds;
    }
    m_lastBytes = received;
    m_lastReportTime = time;
    if (total > 0)
        m_progress = double(received) / double(total);
    refresh();
}

QCoro::Task<void> UpdatingPage::downloadUpdatePackage() {
    QPointer<UpdatingPage> self(this);
    if (!m_env.service)
        co_return;
    UpdateCheckService &service = *m_env.service;
    platform::InstallerRunner &installer = m_env.installer ? *m_env.installer : platform::InstallerRunner::system();
    const QString version = m_result->targetVersion.value_or(QString());
    try {
        const QUrl url = service.downloadUrl(version);
        const QString path = UpdateCheckService::installerPath(version, m_env.tempFolder.isEmpty() ? QDir::tempPath()
                                                                                                   : m_env.tempFolder);

        m_progress = 0;
        m_lastBytes = 0;
        m_lastReportTime = now();
        m_speed.reset();
        m_subStatus = UpdateSubStatus::downloading;
        refresh();

        auto downloading = service.downloadInstaller(url, path, [self](qint64 received, qint64 total) {
            if (self)
                self->reportProgress(received, total);
        });
        co_await m_tasks.guard(std::move(downloading));
        if (!self)
            co_return;

        m_progress = 1;
        m_speed.reset();
        m_subStatus = UpdateSubStatus::installing;
        if (!installer.canVerify()) {
            // Without a signature check the downloaded file is never run.
            m_notice = QStringLiteral("当前系统不支持安装更新");
            refresh();
            co_return;
        }
        refresh();
        QString error;
        if (!installer.runSilently(path, &error))
            throw std::runtime_error(error.toStdString());
        closeWindow();
    } catch (const std::exception &e) {
        if (self)
            self->fail(errorText(e));
    }
}

void UpdatingPage::fail(const QString &error) {
    qDebug().noquote() << QStringLiteral("更新失败: ") + error;
    m_progress.reset();
    m_speed.reset();
    refresh();
    // After the next frame, and only while the page is still on screen.
    QTimer::singleShot(0, this, [this, error] {
        if (isVisible())
            showRetryDialog(error);
    });
}

void UpdatingPage::showRetryDialog(const QString &error) {
    ConfirmDialogOptions options;
    options.showCancel = false;
    m_retryDialog = showConfirmDialog(this, QStringLiteral("更新失败"),
                                      QStringLiteral("下载或安装更新包时出现异常，是否重试？错误信息: ") + error,
                                      std::move(options));
    connect(m_retryDialog, &OverlayDialog::finished, this, [this](const QVariant &result) {
        if (!result.toBool())
            return;
        const bool started = m_env.restartClient ? m_env.restartClient()
                                                 : QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
        if (!started)
            qDebug() << "重新启动失败";
        closeWindow();
    });
}

void UpdatingPage::requestClose() {
    auto *dialog = showConfirmDialog(this, QStringLiteral("确认关闭"), QStringLiteral("确认要退出更新吗？"));
    dialog->setObjectName(QStringLiteral("confirmCloseDialog"));
    connect(dialog, &OverlayDialog::finished, this, [this](const QVariant &result) {
        if (result.toBool())
            closeWindow();
    });
}

void UpdatingPage::closeWindow() {
    if (m_env.closeWindow) {
        m_env.closeWindow();
        return;
    }
    MainWindow::closeWindowOf(this);
}

void UpdatingPage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), colors().background);
}

void UpdatingPage::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_closeButton->move(width() - m_closeButton->width() - 16, 16);
    m_dragStrip->setGeometry(0, 0, width() - m_closeButton->width() - 32, 48);
    m_closeButton->raise();
}

} // namespace kivo
