#pragma once

#include "dialogs/overlay_dialog.h"

#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {
class TextButton;
}

namespace kivo::cloud {

class OptionCard;

enum class UploadType { files, folder, cancel };

// Asks whether to upload files or a whole folder, with the upload's precautions. A click outside closes it
// without an answer.
class UploadTypeDialog : public OverlayDialog {
    Q_OBJECT
public:
    explicit UploadTypeDialog(QWidget *context);

    // The chosen type; nothing when the dialog was closed by a click outside.
    static QCoro::Task<std::optional<UploadType>> show(QWidget *context);
    static std::optional<UploadType> answerOf(const QVariant &result);

    OptionCard *filesCard() const { return m_files; }
    OptionCard *folderCard() const { return m_folder; }
    TextButton *cancelButton() const { return m_cancel; }

private:
    OptionCard *m_files = nullptr;
    OptionCard *m_folder = nullptr;
    TextButton *m_cancel = nullptr;
};

} // namespace kivo::cloud
