#include "cloud_server/server_manage/files/dialogs/file_dialog_parts.h"

#include "style/icon_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/spacing.h"
#include "views/rounded_box.h"

#include <QHBoxLayout>
#include <QLabel>

namespace kivo::cloud {

QLabel *FileDialogParts::icon(const QString &name, int size, const QColor &color, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setPixmap(IconFont::pixmap(name, size, color, parent ? parent->devicePixelRatioF() : 1.0));
    label->setProperty("iconName", name);
    return label;
}

QLabel *FileDialogParts::text(const QString &text, int pixelSize, QFont::Weight weight, const QColor &color,
                              QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    label->setFont(f);
    if (color.isValid())
        label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(color)));
    return label;
}

QWidget *FileDialogParts::note(const QString &iconName, const QString &text, const QColor &color, qreal radius,
                               int textSize, QFont::Weight weight, QWidget *parent) {
    const QColor fill = ThemeHelper::withOpacity(color, 0.1);
    auto *box = new RoundedBox([fill] { return fill; }, radius, parent);
    const auto &space = tokens::spacing();
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(space.m, space.m, space.m, space.m);
    row->setSpacing(space.s);
    row->addWidget(icon(iconName, textSize + space.xs, color, box), 0, Qt::AlignTop);
    auto *label = FileDialogParts::text(text, textSize, weight, color, box);
    label->setObjectName(QStringLiteral("fileNoteText"));
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return box;
}

QLabel *FileDialogParts::noteLabel(QWidget *note) { return note->findChild<QLabel *>(QStringLiteral("fileNoteText")); }

QHBoxLayout *FileDialogParts::titleRow(QLabel *icon, QLabel *title) {
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(tokens::spacing().s);
    row->addWidget(icon);
    row->addWidget(title, 1);
    return row;
}

} // namespace kivo::cloud
