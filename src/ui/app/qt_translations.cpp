#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QTreeView>

namespace kivo {

namespace {

// Texts Qt 6 asks for under a context its packaged Chinese catalogue does not have yet (the file dialog's type
// column names a folder "Folder"); without these they stay English next to translated ones.
class QtCatalogueGaps : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *, int) const override {
        static const QHash<QByteArray, QString> texts{
            {"QAbstractFileIconProvider\x1f"
             "Folder",
             QStringLiteral("文件夹")},
            {"QAbstractFileIconProvider\x1f"
             "File Folder",
             QStringLiteral("文件夹")},
            {"QAbstractFileIconProvider\x1f"
             "Drive",
             QStringLiteral("驱动器")},
            {"QAbstractFileIconProvider\x1f"
             "Shortcut",
             QStringLiteral("快捷方式")},
            {"QAbstractFileIconProvider\x1f"
             "Alias",
             QStringLiteral("替身")},
            {"QAbstractFileIconProvider\x1f"
             "Unknown",
             QStringLiteral("未知")},
        };
        if (!context || !sourceText)
            return {};
        return texts.value(QByteArray(context) + '\x1f' + sourceText);
    }
    bool isEmpty() const override { return false; }
};

QLocale clientLocale() { return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China); }

// Puts the date delegate on each file dialog as it shows.
class FileDialogWatcher : public QObject {
public:
    explicit FileDialogWatcher(QObject *parent) : QObject(parent) { setObjectName(name()); }
    static QString name() { return QStringLiteral("fileDialogWatcher"); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Show)
            return false;
        auto *dialog = qobject_cast<QFileDialog *>(watched);
        if (!dialog)
            return false;
        for (auto *view : dialog->findChildren<QTreeView *>()) {
            const int column = FileDialogDateDelegate::kDateColumn;
            if (!qobject_cast<FileDialogDateDelegate *>(view->itemDelegateForColumn(column)))
                view->setItemDelegateForColumn(column, new FileDialogDateDelegate(view));
        }
        return false;
    }
};

} // namespace

QString FileDialogDateDelegate::shownText(const QModelIndex &index) const {
    const QString path = index.data(QFileSystemModel::FilePathRole).toString();
    const QDateTime modified = path.isEmpty() ? QDateTime() : QFileInfo(path).lastModified();
    if (!modified.isValid())
        return index.data(Qt::DisplayRole).toString();
    return clientLocale().toString(modified, QLocale::ShortFormat);
}

void FileDialogDateDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = shownText(index);
}

void FileDialogDateDelegate::installEverywhere(QCoreApplication *app) {
    if (app->findChild<QObject *>(FileDialogWatcher::name(), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new FileDialogWatcher(app));
}

bool QtTranslations::install(QCoreApplication *app, const QString &folder) {
    const QString where = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto *translator = new QTranslator(app);
    // The client speaks simplified Chinese whatever the system's language.
    if (!translator->load(clientLocale(), QStringLiteral("qtbase"), QStringLiteral("_"), where)) {
        qDebug() << "Qt的中文翻译未找到: " << where;
        delete translator;
        return false;
    }
    // Installed first, so asked last: Qt's catalogue answers what it has.
    QCoreApplication::installTranslator(new QtCatalogueGaps(app));
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace kivo
