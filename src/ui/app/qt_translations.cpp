#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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

} // namespace

bool QtTranslations::install(QCoreApplication *app, const QString &folder) {
    const QString where = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto *translator = new QTranslator(app);
    // The client speaks simplified Chinese whatever the system's language.
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China),
                          QStringLiteral("qtbase"), QStringLiteral("_"), where)) {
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
