#pragma once

#include "models/cloud/file_type.h"

#include <QPixmap>
#include <QWidget>
#include <optional>

namespace kivo {

// The picture that follows the pointer while entries are dragged: a card with a folder, file or stacked-files
// icon and the count in a round badge.
class FileDragPreview : public QWidget {
    Q_OBJECT
public:
    // `fileType`: the kind of the single dragged entry; none when several are dragged.
    FileDragPreview(int count, std::optional<cloud::FileType> fileType, QWidget *parent = nullptr);

    static QPixmap render(int count, std::optional<cloud::FileType> fileType, qreal devicePixelRatio);
    QString iconName() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count;
    std::optional<cloud::FileType> m_type;
};

} // namespace kivo
