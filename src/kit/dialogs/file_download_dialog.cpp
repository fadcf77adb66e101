#include "dialogs/file_download_dialog.h"

#include "controls/close_button.h"
#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/dialog_title_row.h"
#include "dialogs/save_file_dialog.h"
#include "overlay/overlay_host.h"
#include "services/local/cancel_token.h"
#include "services/local/desktop_platform_service.h"
#include "style/icon_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/status_colors.h"
#include "theme/tokens/type_scale.h"
#include "toasts/toast_manager.h"
#include "utils/file_size_formatter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

namespace kivo {

namespace {

const QString kPreparing = QStringLiteral("正在准备下载...");
const QString kCancelled = QStringLiteral("下载已取消");

QLabel *sizedLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // file names come from the server
    QFont font = label->font();
    font.setPixelSize(tokens::type().body);
    label->setFont(font);
    label->setWordWrap(true);
    label->setFixedWidth(tokens::sizes().dialogBodyWidth);
    return label;
}

qint64 fileDownloadDialogSteadyMs() {
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

void styleBar(QProgressBar *bar) {
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 2px; }"
                                      "QProgressBar::chunk { background: %2; border-radius: 2px; }")
                           .arg(cssColor(ThemeHelper::dividerColor()), cssColor(ThemeHelper::primaryColor())));
}

} // namespace

FileDownloadDialog::FileDownloadDialog(QWidget *context, QString fileName, QString url, PlatformService &platform,
                                       Toaster &toasts)
    : OverlayDialog(context), m_fileName(std::move(fileName)), m_url(std::move(url)), m_platform(&platform),
      m_toasts(toasts), m_cancelToken(new CancelToken(this)) {
    setObjectName(QStringLiteral("fileDownloadDialog"));
    setBarrierDismissible(false);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &FileDownloadDialog::tick);

    auto *column = new QVBoxLayout(panel());
    const Spacing &space = tokens::spacing();
    column->setContentsMargins(space.xxl, space.xxl, space.xxl, space.l);
    column->setSpacing(space.l);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(0);
    titleRow->addWidget(
        new DialogTitleRow(QStringLiteral("下载文件"), QStringLiteral("download"), std::nullopt, panel()), 1);
    m_closeButton = new CloseButton(
        CloseButton::dialog([] { return ThemeHelper::textColor(); }), [this] { handleCloseButtonClick(); }, panel());
    m_closeButton->setObjectName(QStringLiteral("downloadClose"));
    titleRow->addWidget(m_closeButton);
    column->addLayout(titleRow);

    auto *body = new QVBoxLayout;
    body->setSpacing(space.m);
    body->addWidget(sizedLabel(QStringLiteral("文件名: ") + m_fileName, panel()));
    m_statusLabel = sizedLabel(QString(), panel());
    m_statusLabel->setObjectName(QStringLiteral("downloadStatus"));
    m_statusLabel->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ThemeHelper::secondaryTextColor())));
    body->addWidget(m_statusLabel);
    m_bar = new QProgressBar(panel());
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->setFixedSize(tokens::sizes().dialogBodyWidth, 4);
    styleBar(m_bar);
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, m_bar, [this] {
        styleBar(m_bar);
        m_statusLabel->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ThemeHelper::secondaryTextColor())));
    });
    body->addWidget(m_bar);
    column->addLayout(body);

    auto *cancel = new TextButton(QStringLiteral("取消"), TextButton::Tone::secondary, panel());
    cancel->setObjectName(QStringLiteral("downloadCancel"));
    connect(cancel, &TextButton::clicked, this, &FileDownloadDialog::handleCloseButtonClick);
    m_cancelButton = cancel;
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(cancel);
    column->addLayout(actions);
}

FileDownloadDialog::~FileDownloadDialog() {
    m_timer.stop();
    // A transfer that outlives the dialog is stopped. Its failure callback runs inside cancel(), while the
    // dialog (and perhaps its overlay host) is being destroyed: it must find the dialog already closed.
    m_closed = true;
    m_cancelToken->cancel();
}

void FileDownloadDialog::setTimings(int tickMs, int doneCloseMs, int failedCloseMs) {
    m_timer.setInterval(tickMs);
    m_doneCloseMs = doneCloseMs;
    m_failedCloseMs = failedCloseMs;
}

qint64 FileDownloadDialog::now() const { return m_clock ? m_clock() : fileDownloadDialogSteadyMs(); }

bool FileDownloadDialog::isOnScreen() const { return !m_closed && !isClosing(); }

void FileDownloadDialog::refresh() {
    m_statusLabel->setText(m_status);
    m_bar->setValue(qRound(m_progress * 1000));
}

QCoro::Task<void> FileDownloadDialog::show(QWidget *context, QString fileName, QString url, PlatformService *platform,
                                           Toaster *toasts) {
    auto *dialog = new FileDownloadDialog(context, fileName, url, *platform, *toasts);
    dialog->open();
    dialog->start();
    auto result = dialog->result();
    co_await result;
}

QCoro::Task<void> FileDownloadDialog::startDownload() {
    QPointer<FileDownloadDialog> self(this);
    m_downloading = true;
    m_ended = false;
    m_status = kPreparing;
    m_progress = 0;
    m_lastSampleTime.reset();
    m_lastSampledBytes = 0;
    m_speed = 0;
    m_received = 0;
    m_total = 0;
    refresh();
    m_timer.start();

    auto downloading = m_platform->downloadFile(
        m_cancelToken, m_fileName,
        [self] {
            if (self)
                self->onComplete();
        },
        [self](const QString &message) {
            if (self)
                self->onError(message);
        },
        [self](qint64 received, qint64 total) {
            if (self && total != -1) {
                self->m_received = received;
                self->m_total = total;
            }
        },
        m_url);
    std::optional<QString> failure;
    try {
        co_await m_tasks.guard(std::move(downloading));
    } catch (const std::exception &e) {
        qWarning("download failed: %s", e.what());
        failure = QString::fromUtf8(e.what());
    }
    m_downloading = false;
    emit transferEnded();
    if (m_ended)
        co_return;
    // Nothing will report any more: a cancelled save dialog ends it without a word, a failure says why.
    if (failure)
        onError(*failure);
    else
        safeCloseDialog();
}

void FileDownloadDialog::tick() {
    if (!isOnScreen()) {
        m_timer.stop();
        return;
    }
    if (m_total > 0) {
        calculateDownloadSpeed(m_received);
        m_progress = double(m_received) / double(m_total);
        m_status = formatProgress();
        refresh();
    }
}

void FileDownloadDialog::calculateDownloadSpeed(qint64 received) {
    const qint64 time = now();
    if (m_lastSampleTime && time - *m_lastSampleTime > 0)
        m_speed = double(received - m_lastSampledBytes) / double(time - *m_lastSampleTime) * 1000.0 / 1024.0;
    m_lastSampleTime = time;
    m_lastSampledBytes = received;
}

QString FileDownloadDialog::formatSpeed(double kibPerSecond) {
    return FileSizeFormatter::formatBytes(qRound64(kibPerSecond * 1024)) + QStringLiteral("/s");
}

QString FileDownloadDialog::formatProgress() const {
    if (m_total < 1)
        return m_status;
    return QStringLiteral("下载中: ") + FileSizeFormatter::formatBytes(m_received) + QStringLiteral(" / ") +
           FileSizeFormatter::formatBytes(m_total) + QStringLiteral(" • ") + formatSpeed(m_speed);
}

void FileDownloadDialog::onComplete() {
    m_ended = true;
    emit transferEnded();
    if (!isOnScreen())
        return;
    m_timer.stop();
    m_status = QStringLiteral("下载完成");
    m_progress = 1;
    refresh();
    m_toasts.showSuccess(QStringLiteral("文件下载完成"));
    QTimer::singleShot(m_doneCloseMs, this, &FileDownloadDialog::safeCloseDialog);
}

void FileDownloadDialog::onError(const QString &message) {
    m_ended = true;
    m_timer.stop();
    emit transferEnded();
    if (!isOnScreen())
        return;
    if (!m_userCancelled && message != kCancelled) {
        m_status = QStringLiteral("下载失败: ") + message;
        refresh();
        QTimer::singleShot(m_failedCloseMs, this, &FileDownloadDialog::safeCloseDialog);
        return;
    }
    m_status = kCancelled;
    refresh();
    safeCloseDialog();
}

void FileDownloadDialog::handleCloseButtonClick() {
    if (!m_downloading) {
        safeCloseDialog();
        return;
    }
    QPointer<FileDownloadDialog> self(this);
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("help");
    options.iconColor = tokens::status().warning;
    options.onConfirm = [self]() -> QCoro::Task<void> {
        if (self) {
            self->m_userCancelled = true;
            self->m_cancelToken->cancel();
            self->safeCloseDialog();
        }
        co_return;
    };
    auto *question = showConfirmDialog(this, QStringLiteral("确认取消"),
                                       QStringLiteral("当前有下载任务，确认取消下载？"), std::move(options));
    question->setObjectName(QStringLiteral("cancelDownloadQuestion"));
    // A download that ends while the question is open leaves nothing to cancel.
    question->closeWith(this, &FileDownloadDialog::transferEnded);
}

void FileDownloadDialog::safeCloseDialog() {
    if (!isOnScreen())
        return;
    m_closed = true;
    m_timer.stop();
    close();
}

void FileDownloadDialog::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        handleCloseButtonClick();
        return;
    }
    OverlayDialog::keyPressEvent(event);
}

QCoro::Task<QString> FileDownloadDialog::pickSaveFile(QString title, QString suggestedName) {
    // Over the main window, so the save dialog stays with the client.
    OverlayHost *host = OverlayHost::main();
    return SaveFileDialog::pick(host ? host->window() : QApplication::activeWindow(), title, suggestedName);
}

} // namespace kivo
