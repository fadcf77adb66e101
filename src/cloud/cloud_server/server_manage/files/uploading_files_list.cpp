#include "cloud_server/server_manage/files/uploading_files_list.h"

#include "controls/close_button.h"
#include "controls/tap_area.h"
#include "services/cloud_server/cloud_server_store.h"
#include "services/cloud_server/uploading_files_notifier.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/file_manager_look.h"
#include "theme/tokens/spacing.h"
#include "toasts/toaster.h"
#include "utils/file_size_formatter.h"
#include "utils/task_scope.h"
#include "views/elided_label.h"
#include "views/icon_glyph.h"
#include "views/keyed_row_layout.h"
#include "views/vertical_scroll_area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kivo {

namespace {

QLabel *textLabel(const QString &text, int size, bool bold, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(pixelFont(label->font(), size, bold));
    return label;
}

// Through the sheet's role: the app sheet's colour would override one set through the palette.
void secondaryText(QLabel *label) { AppStyle::setTextRole(label, AppStyle::TextRole::secondary); }

// "取消所有": a small text button in the error colour.
class CancelAllButton : public TapArea {
public:
    CancelAllButton(std::function<void()> onTap, QWidget *parent) : TapArea(std::move(onTap), parent) {
        setCursor(Qt::PointingHandCursor);
        setFont(pixelFont(font(), tokens::fileManager().headerTextSize, false));
        setFixedSize(fontMetrics().horizontalAdvance(kText) + 2 * tokens::spacing().xs, fontMetrics().height() + 4);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setPen(ThemeHelper::errorColor());
        p.drawText(rect(), Qt::AlignCenter, kText);
    }

private:
    const QString kText = QStringLiteral("取消所有");
};

// "重试" of a failed row: a small text button in the primary colour.
class RetryButton : public TapArea {
public:
    RetryButton(std::function<void()> onTap, QWidget *parent) : TapArea(std::move(onTap), parent) {
        setObjectName(QStringLiteral("uploadRetry"));
        setAccessibleName(kText);
        setFont(pixelFont(font(), tokens::fileManager().rowDetailSize, false));
        setFixedSize(fontMetrics().horizontalAdvance(kText) + 2 * tokens::spacing().xs, fontMetrics().height() + 2);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setPen(ThemeHelper::primaryColor());
        QFont f = font();
        f.setUnderline(isHovered());
        p.setFont(f);
        p.drawText(rect(), Qt::AlignCenter, kText);
    }

private:
    const QString kText = QStringLiteral("重试");
};

class ProgressLine : public QWidget {
public:
    explicit ProgressLine(QWidget *parent) : QWidget(parent) { setFixedHeight(4); }
    void setProgress(double progress, bool failed) {
        if (progress == m_progress && failed == m_failed)
            return;
        m_progress = progress;
        m_failed = failed;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeHelper::dividerColor());
        p.drawRoundedRect(rect(), 2, 2);
        p.setBrush(m_failed ? ThemeHelper::errorColor() : ThemeHelper::primaryColor());
        p.drawRoundedRect(QRectF(0, 0, width() * std::clamp(m_progress, 0.0, 1.0), height()), 2, 2);
    }

private:
    double m_progress = 0;
    bool m_failed = false;
};

class UploadRow : public QWidget {
public:
    UploadRow(const UploadingFileInfo &info, std::function<void(const QString &)> onClose,
              std::function<void(const QString &)> onRetry, QWidget *parent)
        : QWidget(parent), m_id(info.id) {
        setObjectName(QStringLiteral("uploadRow"));
        const FileManagerLook &look = tokens::fileManager();
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(tokens::spacing().m, tokens::spacing().s, tokens::spacing().m, tokens::spacing().s);
        column->setSpacing(tokens::spacing().xs);
        auto *top = new QHBoxLayout;
        top->setSpacing(tokens::spacing().s);
        top->addWidget(new IconGlyph(
            QStringLiteral("insert_drive_file"), 16, [] { return ThemeHelper::iconColor(); }, this));
        m_name = new ElidedLabel(info.name, this);
        m_name->setFont(pixelFont(m_name->font(), look.headerTextSize, false));
        top->addWidget(m_name, 1);
        top->addWidget(new CloseButton(
            CloseButton::row(), [this, onClose] { onClose(m_id); }, this));
        column->addLayout(top);
        m_bar = new ProgressLine(this);
        column->addWidget(m_bar);
        auto *bottom = new QHBoxLayout;
        m_bytes = textLabel({}, look.rowDetailSize, false, this);
        m_percent = textLabel({}, look.rowDetailSize, false, this);
        secondaryText(m_bytes);
        secondaryText(m_percent);
        m_retry = new RetryButton([this, onRetry] { onRetry(m_id); }, this);
        bottom->addWidget(m_bytes, 1);
        bottom->addWidget(m_percent);
        bottom->addWidget(m_retry);
        column->addLayout(bottom);
        update(info);
    }
    void update(const UploadingFileInfo &info) {
        const bool failed = info.status == UploadTaskStatus::failed;
        m_name->setFullText(info.name);
        m_bar->setProgress(info.progress, failed);
        // A failed upload says so and why, in place of a transfer that no longer moves.
        m_bytes->setText(failed ? UploadingFilesList::failedText(info) : UploadingFilesList::bytesText(info));
        AppStyle::setTextRole(m_bytes, failed ? AppStyle::TextRole::error : AppStyle::TextRole::secondary);
        m_percent->setText(UploadingFilesList::percentText(info));
        m_retry->setVisible(failed && info.canRetry);
    }

private:
    QString m_id;
    ElidedLabel *m_name;
    ProgressLine *m_bar;
    QLabel *m_bytes;
    QLabel *m_percent;
    RetryButton *m_retry;
};

// Files handed to the store's upload queue; the hand-over touches only the store and the toaster, services of the
// session.
TaskScope g_handOvers;

QCoro::Task<> queueFiles(CloudServerStore *servers, Toaster *toasts, QList<LocalUploadFile> files, QString serverId,
                         QString directory, std::function<void()> onDone) {
    try {
        co_await servers->uploadFiles(serverId, directory, files, onDone);
    } catch (const std::exception &e) {
        toasts->showError(QStringLiteral("上传文件时出错: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace

QString UploadingFilesList::bytesText(const UploadingFileInfo &row) {
    const QString speed =
        row.speed == 0 ? QStringLiteral("0 B/s") : FileSizeFormatter::formatBytes(row.speed) + QStringLiteral("/s");
    return FileSizeFormatter::formatBytes(row.uploaded) + QStringLiteral(" / ") +
           FileSizeFormatter::formatBytes(row.total) + QStringLiteral(" • ") + speed;
}

QString UploadingFilesList::failedText(const UploadingFileInfo &row) {
    const QString done = FileSizeFormatter::formatBytes(row.uploaded) + QStringLiteral(" / ") +
                         FileSizeFormatter::formatBytes(row.total);
    return QStringLiteral("上传失败: ") + (row.error.isEmpty() ? QString() : row.error + QStringLiteral(" • ")) + done;
}

QString UploadingFilesList::percentText(const UploadingFileInfo &row) {
    return QString::number(int(row.progress * 100)) + QLatin1Char('%');
}

void UploadingFilesList::addFiles(UploadingFilesNotifier &rows, CloudServerStore &servers, Toaster &toasts,
                                  QList<LocalUploadFile> files, const QString &serverId, const QString &directory,
                                  std::function<void()> onDone) {
    QList<LocalUploadFile> kept;
    QStringList ids;
    for (const LocalUploadFile &file : files) {
        const QString id = UploadTask::idOf(serverId, directory, file.name);
        if (rows.isQueued(id)) {
            toasts.showInfo(QStringLiteral("已在上传队列中: ") + file.name);
            continue;
        }
        if (ids.contains(id))
            continue; // the same name twice in one call
        ids.append(id);
        kept.append(file);
    }
    if (kept.isEmpty())
        return;
    g_handOvers.start(queueFiles(&servers, &toasts, kept, serverId, directory, std::move(onDone)));
}

UploadingFilesList::UploadingFilesList(UploadingFilesNotifier &rows, CloudServerStore &servers, Toaster &toasts,
                                       QWidget *parent)
    : QWidget(parent), m_rows(rows), m_servers(servers), m_toasts(toasts) {
    setObjectName(QStringLiteral("uploadingFilesList"));
    setFixedHeight(kHeight);
    const FileManagerLook &look = tokens::fileManager();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(tokens::spacing().l, tokens::spacing().m, tokens::spacing().l, tokens::spacing().m);
    header->setSpacing(tokens::spacing().s);
    header->addWidget(textLabel(QStringLiteral("正在上传的文件"), look.uploadTitleSize, true, this));
    header->addStretch(1);
    m_count = textLabel({}, look.headerTextSize, false, this);
    secondaryText(m_count);
    header->addWidget(m_count);
    m_cancelAll = new CancelAllButton([this] { cancelAll(); }, this);
    header->addWidget(m_cancelAll);
    column->addLayout(header);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setObjectName(QStringLiteral("divider"));
    column->addWidget(divider);

    m_empty = new QWidget(this);
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->addStretch(1);
    auto *cloud = new IconGlyph(
        QStringLiteral("cloud_upload"), 48, [] { return ThemeHelper::withOpacity(ThemeHelper::textColor(), 0.3); },
        m_empty);
    emptyColumn->addWidget(cloud, 0, Qt::AlignHCenter);
    auto *emptyText = textLabel(QStringLiteral("没有正在上传的文件"), look.uploadEmptySize, false, m_empty);
    secondaryText(emptyText);
    emptyColumn->addWidget(emptyText, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    column->addWidget(m_empty, 1);

    auto *scroll = verticalScrollArea(this);
    m_list = scroll;
    auto *inner = new QWidget(scroll);
    m_listLayout = new QVBoxLayout(inner);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    m_listLayout->addStretch(1);
    scroll->setWidget(inner);
    column->addWidget(scroll, 1);

    connect(&m_rows, &UploadingFilesNotifier::changed, this, &UploadingFilesList::sync);
    sync();
}

bool UploadingFilesList::isShowingEmpty() const { return !m_empty->isHidden(); }

QWidget *UploadingFilesList::rowWidget(const QString &id) const {
    const qsizetype i = m_rowWidgets.keys().indexOf(id);
    return i < 0 ? nullptr : m_rowWidgets.rows()[i];
}

void UploadingFilesList::cancelAll() {
    m_servers.cancelAllFileUploads();
    m_toasts.showInfo(QStringLiteral("已取消所有上传任务"));
}

void UploadingFilesList::sync() {
    const auto &rows = m_rows.uploadingFiles();
    QWidget *inner = static_cast<QScrollArea *>(m_list)->widget();
    const auto changes = m_rowWidgets.sync(
        rows, [](const UploadingFileInfo &row) { return row.id; },
        [this, inner](const UploadingFileInfo &row) -> QWidget * {
            return new UploadRow(
                row,
                [this](const QString &id) {
                    // The row goes at once; the cancel follows.
                    m_rows.removeFile(id);
                    m_servers.cancelFileUpload(id);
                },
                [this](const QString &id) { m_servers.retryFileUpload(id); }, inner);
        },
        [](QWidget *widget, const UploadingFileInfo &row) { static_cast<UploadRow *>(widget)->update(row); });
    for (QWidget *gone : changes.removed) {
        gone->hide();
        gone->deleteLater();
    }
    placeKeyedRows(m_listLayout, m_rowWidgets, changes);
    const bool empty = rows.isEmpty();
    m_empty->setVisible(empty);
    m_list->setVisible(!empty);
    m_count->setVisible(!empty);
    m_cancelAll->setVisible(!empty);
    m_count->setText(QString::number(rows.size()) + QStringLiteral("个文件"));
}

} // namespace kivo
