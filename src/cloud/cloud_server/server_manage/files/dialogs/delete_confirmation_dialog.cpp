#include "cloud_server/server_manage/files/dialogs/delete_confirmation_dialog.h"

#include "api/cloud/servers_api.h"
#include "cloud_server/server_manage/files/dialogs/file_dialog_parts.h"
#include "controls/app_button.h"
#include "controls/text_button.h"
#include "dialogs/dialog_actions.h"
#include "dialogs/dialog_title_row.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/status_colors.h"
#include "theme/tokens/type_scale.h"
#include "tooltips/plain_tool_tip.h"
#include "utils/shown_text.h"

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

namespace kivo::cloud {

namespace {
constexpr int kDeleteListMaxHeight = 300;

// A name cut with an ellipsis to the width it gets; the whole name stays in text() for readers.
class DeleteEntryName : public QLabel {
public:
    DeleteEntryName(const QString &name, QWidget *parent) : QLabel(name, parent), m_name(name) {
        setTextFormat(Qt::PlainText);
        setMinimumWidth(0);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(plainToolTip(name));
    }
    QString fullName() const { return m_name; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter,
                   ShownText::elided(fontMetrics(), m_name, Qt::ElideRight, contentsRect().width()));
    }

private:
    QString m_name;
};

constexpr int kDeleteNameRole = Qt::UserRole;

QFont deleteEntryFont(const QFont &base) {
    QFont f = base;
    f.setPixelSize(tokens::type().body);
    return f;
}

QString deleteEntryIcon(const DeleteEntry &entry) {
    return entry.isFolder ? QStringLiteral("folder") : QStringLiteral("insert_drive_file");
}

QWidget *deleteEntryRow(const DeleteEntry &entry, QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(tokens::spacing().s);
    const int size = tokens::sizes().icon;
    line->addWidget(FileDialogParts::icon(deleteEntryIcon(entry), size, ThemeHelper::iconColor(), row));
    auto *name = new DeleteEntryName(entry.name, row);
    name->setObjectName(QStringLiteral("deleteEntryName"));
    name->setFont(deleteEntryFont(name->font()));
    line->addWidget(name, 1);
    return row;
}

// The entries of a several-entry deletion; the view draws only the rows in sight, so thousands open at once.
class DeleteEntryModel : public QAbstractListModel {
public:
    DeleteEntryModel(QList<DeleteEntry> files, QObject *parent)
        : QAbstractListModel(parent), m_files(std::move(files)) {}
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(m_files.size()); }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || index.row() >= m_files.size())
            return {};
        const DeleteEntry &entry = m_files[index.row()];
        switch (role) {
        case Qt::DisplayRole:
        case kDeleteNameRole:
            return entry.name;
        case Qt::ToolTipRole:
            return Qt::convertFromPlainText(entry.name, Qt::WhiteSpaceNoWrap); // a file name is never markup
        case Qt::DecorationRole:
            return deleteEntryIcon(entry);
        default:
            return {};
        }
    }

private:
    QList<DeleteEntry> m_files;
};

// One line per entry as the single-entry row looks: the icon, then the name cut with an ellipsis; rows a small
// gap apart.
class DeleteEntryDelegate : public QAbstractItemDelegate {
public:
    using QAbstractItemDelegate::QAbstractItemDelegate;

    static int lineHeight(const QFont &font) { return qMax(tokens::sizes().icon, QFontMetrics(font).height()); }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const int icon = tokens::sizes().icon;
        const QRect line(option.rect.topLeft(), QSize(option.rect.width(), lineHeight(option.font)));
        p->save();
        IconFont::paint(*p, QRectF(line.left(), line.top() + (line.height() - icon) / 2, icon, icon),
                        index.data(Qt::DecorationRole).toString(), ThemeHelper::iconColor());
        const QRect text = line.adjusted(icon + tokens::spacing().s, 0, 0, 0);
        p->setFont(option.font);
        p->setPen(option.palette.color(QPalette::WindowText));
        p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                    ShownText::elided(option.fontMetrics, index.data(kDeleteNameRole).toString(), Qt::ElideRight,
                                      text.width()));
        p->restore();
    }
    // No width of its own: each line spans the view, whether or not the scroll bar shows.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
        return {0, lineHeight(option.font) + tokens::spacing().xs};
    }
};
} // namespace

DeleteConfirmationDialog::DeleteConfirmationDialog(QWidget *context, ApiService &api, QString serverId, QString path,
                                                   QList<DeleteEntry> files, std::function<void()> onDeleted)
    : OverlayDialog(context), m_api(api), m_serverId(std::move(serverId)), m_path(std::move(path)),
      m_files(std::move(files)), m_onDeleted(std::move(onDeleted)) {
    setObjectName(QStringLiteral("deleteConfirmationDialog"));
    const auto &space = tokens::spacing();
    const auto &type = tokens::type();
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(space.xxl, space.xxl, space.xxl, space.l);
    column->setSpacing(space.l);
    column->addWidget(
        new DialogTitleRow(QStringLiteral("确认删除"), QStringLiteral("delete"), ThemeHelper::errorColor(), panel()));

    m_question = FileDialogParts::text(QStringLiteral("您确定要删除以下") +
                                           (m_files.size() > 1 ? QStringLiteral("内容") : QStringLiteral("文件")) +
                                           QStringLiteral("吗？"),
                                       type.body, type.bold, {}, panel());
    m_question->setObjectName(QStringLiteral("deleteQuestion"));
    m_question->setFixedWidth(DialogActions::bodyWidth());
    column->addWidget(m_question);
    column->addWidget(entryBox());

    const bool anyFolder =
        std::any_of(m_files.cbegin(), m_files.cend(), [](const DeleteEntry &e) { return e.isFolder; });
    if (anyFolder) {
        auto *warning = FileDialogParts::note(
            QStringLiteral("warning"), QStringLiteral("删除文件夹将同时删除其中的所有内容，此操作不可恢复。"),
            tokens::status().warning, tokens::radius().large, type.label, type.regular, panel());
        warning->setObjectName(QStringLiteral("folderWarning"));
        column->addWidget(warning);
    }
    m_errorBox = FileDialogParts::note(QStringLiteral("error"), QString(), ThemeHelper::errorColor(),
                                       tokens::radius().large, type.label, type.regular, panel());
    m_errorBox->setFixedWidth(DialogActions::bodyWidth());
    m_errorBox->hide();
    column->addWidget(m_errorBox);

    m_cancel = new TextButton(QStringLiteral("取消"), TextButton::Tone::secondary, panel());
    connect(m_cancel, &TextButton::clicked, this, [this] {
        if (!m_deleting)
            close(false);
    });
    m_delete = DialogActions::confirmButton(
        QStringLiteral("删除"), QString(), [this] { confirm(); }, panel());
    AppButtonOptions options = m_delete->options();
    options.backgroundColor = ThemeHelper::errorColor();
    options.textColor = ThemeHelper::onAccentColor();
    m_delete->setOptions(std::move(options));
    column->addLayout(DialogActions::row(m_cancel, m_delete));
    // Deleting cannot be undone: a stray Enter presses nothing.
    setFocusesFirstButton(false);
}

QWidget *DeleteConfirmationDialog::entryBox() {
    const auto &space = tokens::spacing();
    auto *box = new QWidget(panel());
    box->setObjectName(QStringLiteral("deleteEntries"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setFixedWidth(DialogActions::bodyWidth());
    box->setStyleSheet(QStringLiteral("QWidget#deleteEntries { background-color: %1; border: 1px solid %2; "
                                      "border-radius: %3px; }")
                           .arg(cssColor(ThemeHelper::withOpacity(ThemeHelper::backgroundColor(), 0.5)),
                                cssColor(ThemeHelper::dividerColor()))
                           .arg(tokens::radius().large));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(space.m, space.m, space.m, space.m);
    column->setSpacing(space.s);
    if (m_files.size() == 1) {
        column->addWidget(deleteEntryRow(m_files.first(), box));
        return box;
    }
    auto *count = FileDialogParts::text(QStringLiteral("共 %1 个文件/文件夹：").arg(m_files.size()),
                                        tokens::type().body, tokens::type().bold, {}, box);
    count->setObjectName(QStringLiteral("deleteCount"));
    column->addWidget(count);
    m_list = new QListView(box);
    m_list->setObjectName(QStringLiteral("deleteEntryList"));
    AppStyle::setSurface(m_list, AppStyle::Surface::transparent);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setUniformItemSizes(true);
    m_list->setFont(deleteEntryFont(m_list->font()));
    m_list->setModel(new DeleteEntryModel(m_files, m_list));
    m_list->setItemDelegate(new DeleteEntryDelegate(m_list));
    const qsizetype rowHeight = DeleteEntryDelegate::lineHeight(m_list->font()) + space.xs;
    m_list->verticalScrollBar()->setSingleStep(int(rowHeight));
    m_list->setFixedHeight(int(std::min<qsizetype>(kDeleteListMaxHeight, rowHeight * m_files.size())));
    column->addWidget(m_list);
    return box;
}

QString DeleteConfirmationDialog::question() const { return m_question->text(); }

QString DeleteConfirmationDialog::errorText() const {
    return m_errorBox->isHidden() ? QString() : FileDialogParts::noteLabel(m_errorBox)->text();
}

void DeleteConfirmationDialog::setDeleting(bool deleting) {
    m_deleting = deleting;
    m_delete->setLoading(deleting);
    m_cancel->setEnabled(!deleting);
}

void DeleteConfirmationDialog::setError(const QString &error) {
    FileDialogParts::noteLabel(m_errorBox)->setText(error);
    m_errorBox->setVisible(!error.isEmpty());
    relayout();
}

void DeleteConfirmationDialog::confirm() {
    if (m_deleting || isClosing())
        return;
    setDeleting(true);
    setError(QString());
    QStringList names;
    for (const DeleteEntry &entry : std::as_const(m_files))
        names.append(entry.name);
    m_tasks.startOutliving(runDelete(this, m_tasks.life(), &m_api, m_serverId, m_path, names, m_onDeleted));
}

QCoro::Task<void> DeleteConfirmationDialog::runDelete(DeleteConfirmationDialog *self, TaskScope::Life life,
                                                      ApiService *api, QString serverId, QString path,
                                                      QStringList names, std::function<void()> onDeleted) {
    ServersApi servers(*api);
    QString error;
    try {
        // unguarded: the files go, and the listing follows, also when the dialog goes meanwhile (the life below)
        co_await servers.deleteFiles(serverId, path, names);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        if (error.isEmpty())
            error = QStringLiteral("未知错误");
    }
    if (error.isEmpty()) {
        // The files are gone whether or not the dialog still shows: the caller's listing must follow.
        if (onDeleted)
            onDeleted();
        if (life && !self->isClosing())
            self->close(true);
        co_return;
    }
    if (!life || self->isClosing())
        co_return;
    self->setDeleting(false);
    self->setError(QStringLiteral("删除失败: ") + error);
}

QCoro::Task<std::optional<bool>> DeleteConfirmationDialog::show(QWidget *context, ApiService *api, QString serverId,
                                                                QString path, QList<DeleteEntry> files,
                                                                std::function<void()> onDeleted) {
    QPointer dialog = new DeleteConfirmationDialog(context, *api, std::move(serverId), std::move(path),
                                                   std::move(files), std::move(onDeleted));
    dialog->open();
    const QVariant result = co_await dialog->result();
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toBool();
}

} // namespace kivo::cloud
