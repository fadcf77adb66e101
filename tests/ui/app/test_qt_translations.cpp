#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "app/qt_translations.h"
#include "services/api_exception.h"
#include "services/api_service.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeView>

using namespace kivo;
using namespace kivo::test;

namespace {

bool hasLatinWord(const QString &text) { return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}"))); }
bool hasChinese(const QString &text) { return text.contains(QRegularExpression(QStringLiteral("\\p{Han}"))); }

QStringList contextMenuTexts() {
    QLineEdit field(QStringLiteral("文字"));
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            texts.append(action->text());
    return texts;
}

} // namespace

class TestQtTranslations : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { qDeleteAll(qApp->findChildren<QTranslator *>(QString(), Qt::FindDirectChildrenOnly)); }

    void textFieldMenuReadsInChinese() {
        QVERIFY(QtTranslations::install(qApp));
        const QStringList texts = contextMenuTexts();
        QVERIFY(texts.size() >= 5);
        for (const QString &text : texts) {
            // The shortcut after the tab stays as it is.
            const QString label = text.section(QLatin1Char('\t'), 0, 0);
            QVERIFY2(hasChinese(label), qPrintable(text));
            QVERIFY2(!hasLatinWord(label), qPrintable(text));
        }
    }

    void transportErrorsReadInChinese() {
        QVERIFY(QtTranslations::install(qApp));
        // A loopback port that nothing listens on any more.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        ApiService api(QStringLiteral("http://127.0.0.1:%1/api").arg(port));
        RecordingToasts toasts;
        const auto failure = awaitFailure<NetworkError>(api.get(QStringLiteral("/user/getInfo")));
        QVERIFY(failure);
        QVERIFY2(failure->startsWith(QStringLiteral("网络连接失败: ")), qPrintable(*failure));
        QVERIFY2(!hasLatinWord(*failure), qPrintable(*failure));
        QCOMPARE(toasts.texts(ToastType::error), QStringList{*failure});
    }

    // The file dialog's type column (Qt 6 asks under a context its packaged catalogue lacks) and Qt's own dialog
    // texts read in Chinese.
    void fileDialogTextsReadInChinese_data() {
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("shown");
        QTest::newRow("folder type") << QByteArray("QAbstractFileIconProvider") << QByteArray("Folder") << "文件夹";
        QTest::newRow("drive type") << QByteArray("QAbstractFileIconProvider") << QByteArray("Drive") << "驱动器";
        QTest::newRow("dialog button") << QByteArray("QFileDialog") << QByteArray("&Open") << "打开(&O)";
    }
    void fileDialogTextsReadInChinese() {
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, source);
        QFETCH(QString, shown);
        QVERIFY(QtTranslations::install(qApp));
        QCOMPARE(QCoreApplication::translate(context.constData(), source.constData()), shown);
    }

    // The file dialog's date column reads in the client's locale, whatever the system's (here "C", which gave
    // "17 Dec 2026").
    void fileDialogDatesReadInChinese() {
        QVERIFY(QtTranslations::install(qApp));
        FileDialogDateDelegate::installEverywhere(qApp);
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("存档.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QDateTime when(QDate(2026, 12, 17), QTime(8, 4));
        QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
        file.close();

        QFileDialog dialog(nullptr, QString(), folder.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(view);
        QModelIndex row;
        QTRY_VERIFY((row = view->model()->index(0, FileDialogDateDelegate::kDateColumn, view->rootIndex())).isValid());
        auto *dates = qobject_cast<FileDialogDateDelegate *>(view->itemDelegateForIndex(row));
        QVERIFY(dates);
        const QString shown = dates->shownText(row);
        QCOMPARE(shown, QStringLiteral("2026/12/17 08:04"));
        QVERIFY2(!hasLatinWord(shown), qPrintable(shown));
    }

    void missingCatalogueLeavesQtAlone() {
        QTemporaryDir empty;
        const QStringList before = contextMenuTexts();
        QVERIFY(!QtTranslations::install(qApp, empty.path()));
        QVERIFY(qApp->findChildren<QTranslator *>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
        QCOMPARE(contextMenuTexts(), before);
    }
};

KIVO_TEST(TestQtTranslations)
#include "test_qt_translations.moc"
