#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

namespace kivo {

class CloudServerStore;
class PopupOverlay;
class PopupOverlayController;
class Toaster;
class UploadingFilesNotifier;

struct FileToolbarActions {
    std::function<void()> onCreateFolder;
    std::function<void()> onCreateFile;
    std::function<void()> onUpload;
    std::function<void()> onShowFtpInfo;
    std::function<void()> onToggleView;
};

// The file manager's row of actions: new folder, new file, upload, delete, SFTP information, then at the right
// the upload list (a badge with the number of rows, its popup below) and the grid/list switch.
class FileToolbar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPopupWidth = 320;
    static constexpr QPoint kPopupOffset{-110, 418};

    FileToolbar(UploadingFilesNotifier &rows, CloudServerStore &servers, Toaster &toasts, FileToolbarActions actions,
                QWidget *parent = nullptr);

    // None while nothing is selected: the button is dimmed and inert.
    void setDeleteAction(std::function<void()> onDelete);
    void setGridView(bool grid);
    // Opens the upload list unless it is open.
    void showUploadList();

    QWidget *button(const QString &label) const;
    bool isDeleteEnabled() const;
    QColor deleteIconColor() const;
    bool isBadgeVisible() const;
    int badgeCount() const;
    QString viewToggleIcon() const;
    QString viewToggleTooltip() const;
    PopupOverlay *uploadPopup() const { return m_popup; }
    PopupOverlayController *uploadPopupController() const { return m_controller; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QWidget *> m_buttons;
    QWidget *m_delete;
    QWidget *m_viewToggle;
    QWidget *m_uploadButton;
    PopupOverlay *m_popup;
    PopupOverlayController *m_controller;
    UploadingFilesNotifier &m_rows;
};

} // namespace kivo
