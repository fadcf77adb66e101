#pragma once

#include "dialogs/overlay_dialog.h"
#include "models/cloud/file_type.h"

#include <QString>
#include <QUrl>

class QLabel;
class QStackedWidget;

namespace kivo {
class ImageLoader;
class BusySpinner;
} // namespace kivo

namespace kivo::cloud {

// Shows a picture of the server's folder, or for a video a placeholder with its address (never played or opened).
// A click outside closes it.
class FilePreview : public OverlayDialog {
    Q_OBJECT
public:
    enum class View { loading, picture, failed, video };

    FilePreview(QWidget *context, ImageLoader &images, QString fileName, FileType fileType, QString url);

    // Opens the preview for a picture or a video; any other kind opens nothing (null).
    static FilePreview *show(QWidget *context, ImageLoader &images, const QString &fileName, FileType fileType,
                             const QString &url);

    View view() const { return m_view; }
    // The received fraction of the picture, or nothing while the size is unknown.
    std::optional<qreal> progress() const { return m_progress; }
    QString urlText() const;
    QLabel *pictureLabel() const { return m_picture; }

    static constexpr qreal kWindowShare = 0.8;

protected:
    QRect panelGeometry(const QSize &hint) const override;

private:
    void setView(View view);
    void showPicture(const QImage &image);
    void onProgress(const QUrl &url, qint64 received, qint64 total);
    QSize pictureRoom() const;

    QUrl m_url;
    View m_view = View::loading;
    std::optional<qreal> m_progress;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_ring = nullptr;
    BusySpinner *m_spinner = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_urlLabel = nullptr;
};

} // namespace kivo::cloud
