#include "test_registry.h"
#include "ui/pages/cloud_server/server_manage_fixture.h"

#include "cloud_server/server_manage/files/dialogs/file_dialog_parts.h"
#include "cloud_server/server_manage/files/editor/code_grammar.h"
#include "cloud_server/server_manage/files/editor/file_editor.h"
#include "cloud_server/server_manage/files/editor/file_editor_dialog.h"
#include "controls/app_button.h"
#include "controls/text_button.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QStringDecoder>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

Q_DECLARE_METATYPE(kivo::cloud::CodeGrammar)

// The file editor over the real main window against the fake API server.
class TestFileEditor : public QObject, ServerManageFixture {
    Q_OBJECT

    int savedCalls = 0;

    FileEditorDialog *open(FileEditorRequest request) {
        auto *page = new QWidget;
        show(page);
        request.serverId = "s1";
        request.onSaved = [this] { ++savedCalls; };
        auto *dialog = FileEditor::show(page, *api, toaster, std::move(request));
        // The host shows a new overlay on its next layout pass.
        [&] { QTRY_VERIFY(dialog->isVisible()); }();
        return dialog;
    }
    FileEditorDialog *edit(const QString &path, const QString &name) {
        FileEditorRequest request;
        request.path = path;
        request.fileName = name;
        return open(request);
    }
    FileEditorDialog *create(const QString &folder, const QStringList &existing = {}) {
        FileEditorRequest request;
        request.path = folder;
        request.isEdit = false;
        request.existingNames = existing;
        return open(request);
    }
    void servePreview(const FakeReply &reply) { server->setReply("GET", "/servers/files/previewFile", reply); }
    QJsonObject lastSave() const {
        const auto request = server->lastRequest("/servers/files/saveFile");
        return request ? request->json().toObject() : QJsonObject();
    }

private slots:
    void init() {
        QVERIFY(startFixture());
        savedCalls = 0;
        server->setReply("POST", "/servers/files/saveFile", FakeReply::ok());
    }
    void cleanup() { stopFixture(); }

    void nameIsChecked_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << ""
                               << "文件名不能为空";
        QTest::newRow("blanks only") << "   "
                                     << "文件名不能为空";
        QTest::newRow("slash") << "conf/a.txt"
                               << "文件名不能包含路径分隔符";
        QTest::newRow("trailing slash") << "a.txt/"
                                        << "文件名不能包含路径分隔符";
        QTest::newRow("backslash") << "..\\a.txt"
                                   << "文件名不能包含路径分隔符";
        QTest::newRow("an existing name") << "eula.txt"
                                          << "文件已存在";
        QTest::newRow("an existing name with blanks") << "  eula.txt "
                                                      << "文件已存在";
        QTest::newRow("an existing folder's name") << "logs"
                                                   << "文件已存在";
        QTest::newRow("another case") << "EULA.txt" << QString();
    }
    void nameIsChecked() {
        QFETCH(QString, name);
        QFETCH(QString, error);
        auto *dialog = create("/", {"logs", "eula.txt"});
        FileEditor *editor = dialog->editor();
        QVERIFY(editor->nameField()->hasFocus());
        QTest::keyClicks(editor->nameField(), name);
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QCOMPARE(editor->nameError(), error);
        if (error.isEmpty()) {
            QTRY_COMPARE(savedCalls, 1);
            QCOMPARE(lastSave().value("file").toString(), "/" + name.trimmed());
        } else {
            QVERIFY(!editor->isSaving());
            QVERIFY(!dialog->isClosing());
            QCOMPARE(server->requestCount("/servers/files/saveFile"), 0);
        }
    }

    void newFileSavesIntoTheFolderShown() {
        auto *dialog = create("/config/");
        FileEditor *editor = dialog->editor();
        QTest::keyClicks(editor->nameField(), "server.properties");
        editor->setText("motd=hello\n");
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(savedCalls, 1);
        QCOMPARE(lastSave(),
                 (QJsonObject{{"serverId", "s1"}, {"file", "/config/server.properties"}, {"content", "motd=hello\n"}}));
        QCOMPARE(toasts->texts(ToastType::success), QStringList{"文件已创建"});
        QVERIFY(dialog->isClosing());
        QCOMPARE(server->requestCount("/servers/files/previewFile"), 0);
    }

    void grammarFollowsTheExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<CodeGrammar>("grammar");
        QTest::newRow("sh") << "start.sh" << CodeGrammar::bash;
        QTest::newRow("bash") << "env.bash" << CodeGrammar::bash;
        QTest::newRow("YML in capitals") << "CONFIG.YML" << CodeGrammar::yaml;
        QTest::newRow("yaml") << "a.yaml" << CodeGrammar::yaml;
        QTest::newRow("json") << "ops.json" << CodeGrammar::json;
        QTest::newRow("js") << "index.js" << CodeGrammar::javascript;
        QTest::newRow("py") << "tool.py" << CodeGrammar::python;
        QTest::newRow("go") << "main.go" << CodeGrammar::go;
        QTest::newRow("java") << "Main.java" << CodeGrammar::java;
        QTest::newRow("php") << "index.php" << CodeGrammar::php;
        QTest::newRow("css") << "site.css" << CodeGrammar::css;
        QTest::newRow("dart") << "main.dart" << CodeGrammar::dart;
        QTest::newRow("no dot") << "Makefile" << CodeGrammar::dart;
        QTest::newRow("txt") << "notes.txt" << CodeGrammar::dart;
        QTest::newRow("properties") << "server.properties" << CodeGrammar::dart;
        QTest::newRow("last dot decides") << "backup.json.sh" << CodeGrammar::bash;
    }
    void grammarFollowsTheExtension() {
        QFETCH(QString, name);
        QFETCH(CodeGrammar, grammar);
        QCOMPARE(CodeGrammars::forFileName(name), grammar);
        servePreview(FakeReply::ok(QStringLiteral("x")));
        auto *dialog = edit("/" + name, name);
        QCOMPARE(dialog->editor()->grammar(), grammar);
        QVERIFY(dialog->editor()->codeEditor()->lexer());
    }

    void typingTheNameSwitchesTheGrammar() {
        auto *dialog = create("/");
        FileEditor *editor = dialog->editor();
        QCOMPARE(editor->grammar(), CodeGrammar::dart);
        QTest::keyClicks(editor->nameField(), "start.s");
        QCOMPARE(editor->grammar(), CodeGrammar::dart);
        QTest::keyClicks(editor->nameField(), "h");
        QCOMPARE(editor->grammar(), CodeGrammar::bash);
        QCOMPARE(QString::fromLatin1(editor->codeEditor()->lexer()->language()), QStringLiteral("Bash"));
    }

    void editedTextIsSavedWhole_data() {
        QTest::addColumn<FakeReply>("preview");
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("saved");
        QTest::newRow("emptied") << FakeReply::ok(QStringLiteral("[\n  \"Pinecone\"\n]\n")) << "[\n  \"Pinecone\"\n]\n"
                                 << "";
        // An empty file's preview reply carries no body at all.
        QTest::newRow("empty file") << FakeReply::ok() << ""
                                    << "";
        QTest::newRow("changed") << FakeReply::ok(QStringLiteral("a=1\n")) << "a=1\n"
                                 << "a=2\n";
    }
    void editedTextIsSavedWhole() {
        QFETCH(FakeReply, preview);
        QFETCH(QString, loaded);
        QFETCH(QString, saved);
        servePreview(preview);
        auto *dialog = edit("/ops.json", "ops.json");
        QTRY_VERIFY(!dialog->isLoading());
        QCOMPARE(dialog->editor()->text(), loaded);
        QCOMPARE(server->lastRequest("/servers/files/previewFile")->query.queryItemValue("file", QUrl::FullyDecoded),
                 "/ops.json");
        dialog->editor()->setText(saved);
        QTest::mouseClick(dialog->editor()->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(savedCalls, 1);
        QCOMPARE(lastSave(), (QJsonObject{{"serverId", "s1"}, {"file", "/ops.json"}, {"content", saved}}));
        QCOMPARE(toasts->texts(ToastType::success), QStringList{"文件已更新"});
    }

    // A file opened and saved without an edit is written back byte for byte, as the server decodes it; one the
    // editor cannot hold exactly opens read-only with the reason, and nothing can save it.
    void unchangedFileSavesItsOwnBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason"); // empty: editable
        const QString nul = QStringLiteral("此文件含有空字符（NUL），编辑器无法原样保存，只能查看");
        const QString notUtf8 = QStringLiteral("此文件含有非 UTF-8 编码的内容，编辑器无法原样保存，只能查看");
        QByteArray middle(2048, 'a');
        middle[1024] = '\0';
        QTest::newRow("NUL at the start") << QByteArray(1, '\0') + "level-name=world\n" << nul;
        QTest::newRow("NUL in the middle of 2 KB") << middle << nul;
        QTest::newRow("NUL at the end") << "motd=hi\n" + QByteArray(1, '\0') << nul;
        QTest::newRow("Latin-1 bytes") << QByteArray("motd=caf\xe9 au lait\n") << notUtf8;
        QTest::newRow("a cut UTF-8 sequence") << QByteArray("name=\xe4\xb8\n") << notUtf8;
        QByteArray big;
        for (int line = 0; big.size() < 3 * 1024 * 1024; ++line)
            big += QStringLiteral("第 %1 行：柯沃开黑 🎮 ops=[\"Steve\"]\n").arg(line).toUtf8();
        QTest::newRow("3 MB of valid UTF-8") << big << QString();
        QTest::newRow("CRLF") << QByteArray("a=1\r\nb=2\r\n") << QString();
        QTest::newRow("CR only") << QByteArray("a=1\rb=2\r") << QString();
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbfkey: value\n") << QString();
        QTest::newRow("tabs and escapes") << QByteArray("\tcolor=\x1b[31mred\x1b[0m\x7f\n") << QString();
        QTest::newRow("no line break at the end") << QByteArray("eula=true") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void unchangedFileSavesItsOwnBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // As the server reads a file into its reply: undecodable bytes become U+FFFD, a byte order mark stays.
        const QString served = QStringDecoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom)(bytes);
        servePreview(served.isEmpty() ? FakeReply::ok() : FakeReply::ok(served));
        auto *dialog = edit("/server.properties", "server.properties");
        QTRY_VERIFY(!dialog->isLoading());
        FileEditor *editor = dialog->editor();
        QCOMPARE(editor->readOnlyText(), reason);
        QCOMPARE(editor->readOnlyNote()->isVisible(), !reason.isEmpty());
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        if (reason.isEmpty()) {
            QTRY_COMPARE(savedCalls, 1);
            QCOMPARE(lastSave().value("content").toString().toUtf8(), bytes);
            QCOMPARE(toasts->texts(ToastType::success), QStringList{"文件已更新"});
            return;
        }
        QCOMPARE(FileDialogParts::noteLabel(editor->readOnlyNote())->text(), reason);
        QVERIFY(!editor->saveButton()->isActive());
        QVERIFY(editor->codeEditor()->isReadOnly());
        // The whole file is shown, past any NUL.
        QCOMPARE(editor->codeEditor()->SendScintilla(QsciScintillaBase::SCI_GETTEXTLENGTH),
                 long(served.toUtf8().size()));
        // Keys change nothing, and nothing is ever sent.
        editor->codeEditor()->setFocus();
        QTest::keyClicks(editor->codeEditor(), "x");
        QCOMPARE(editor->codeEditor()->SendScintilla(QsciScintillaBase::SCI_GETTEXTLENGTH),
                 long(served.toUtf8().size()));
        editor->save();
        QCOMPARE(server->requestCount("/servers/files/saveFile"), 0);
        QVERIFY(toasts->texts(ToastType::success).isEmpty());
        QVERIFY(editor->cancelButton()->isEnabled());
        QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
        QVERIFY(dialog->isClosing());
    }

    // A line typed into a file ends as the file's lines do; undo stops at the file as it was loaded.
    void typedLinesKeepTheFilesLineEndings_data() {
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("saved");
        QTest::newRow("CRLF") << "a=1\r\n"
                              << "a=1\r\nb\r\n";
        QTest::newRow("LF") << "a=1\n"
                            << "a=1\nb\n";
    }
    void typedLinesKeepTheFilesLineEndings() {
        QFETCH(QString, loaded);
        QFETCH(QString, saved);
        servePreview(FakeReply::ok(loaded));
        auto *dialog = edit("/a.properties", "a.properties");
        QTRY_VERIFY(!dialog->isLoading());
        QsciScintilla *code = dialog->editor()->codeEditor();
        code->setFocus();
        QTest::keyClick(code, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(dialog->editor()->text(), loaded);
        code->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        QTest::keyClicks(code, "b");
        QTest::keyClick(code, Qt::Key_Return);
        QTest::mouseClick(dialog->editor()->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(savedCalls, 1);
        QCOMPARE(lastSave().value("content").toString(), saved);
    }

    // Opened on a file, the editor takes the keyboard once the text is there; a new file starts on its name.
    void theEditorOpensWithTheFocus() {
        servePreview(FakeReply::ok(QStringLiteral("a=1\n")));
        auto *dialog = edit("/a.properties", "a.properties");
        QTRY_VERIFY(!dialog->isLoading());
        QTRY_VERIFY(dialog->editor()->codeEditor()->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), "b");
        QCOMPARE(dialog->editor()->text(), QStringLiteral("ba=1\n"));
        dialog->close(false);

        auto *created = create("/");
        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        QVERIFY(created->isAncestorOf(QApplication::focusWidget()));
    }

    // Tab types a tab into code; Ctrl+Tab and Ctrl+Shift+Tab leave the editor to the buttons around it without
    // typing. A file shown read-only takes no text and lets plain Tab through.
    void tabTypesAndCtrlTabLeaves_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("typed");   // the text after the key; empty: the focus left and typed nothing
        QTest::addColumn<QString>("landsOn"); // the button the focus leaves for
        const int ctrl = int(Qt::ControlModifier);
        const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("Tab") << "a=1\n" << int(Qt::Key_Tab) << 0 << "\ta=1\n" << QString();
        QTest::newRow("Ctrl+Tab") << "a=1\n" << int(Qt::Key_Tab) << ctrl << QString() << "取消";
        QTest::newRow("Ctrl+Shift+Tab") << "a=1\n" << int(Qt::Key_Tab) << ctrlShift << QString() << "保存";
        QTest::newRow("Ctrl+Shift+Backtab") << "a=1\n" << int(Qt::Key_Backtab) << ctrlShift << QString() << "保存";
        QTest::newRow("Tab, read-only") << QStringLiteral("a=1\n") + QChar(0) << int(Qt::Key_Tab) << 0 << QString()
                                        << "取消";
    }
    void tabTypesAndCtrlTabLeaves() {
        QFETCH(QString, content);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, typed);
        QFETCH(QString, landsOn);
        servePreview(FakeReply::ok(content));
        auto *dialog = edit("/a.properties", "a.properties");
        QTRY_VERIFY(!dialog->isLoading());
        FileEditor *editor = dialog->editor();
        QsciScintilla *code = editor->codeEditor();
        QTRY_VERIFY(code->hasFocus());
        const QString before = editor->text();
        QTest::keyClick(code, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (!typed.isEmpty()) {
            QVERIFY(code->hasFocus());
            QCOMPARE(editor->text(), typed);
            return;
        }
        QCOMPARE(editor->text(), before);
        QWidget *focus = QApplication::focusWidget();
        QWidget *button = landsOn == "保存" ? static_cast<QWidget *>(editor->saveButton()) : editor->cancelButton();
        QVERIFY2(focus == button, focus ? focus->metaObject()->className() : "nothing");
        if (landsOn == "取消") {
            // And back into the code the same way.
            QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY(code->hasFocus());
        }
    }

    void failedSaveKeepsTheTextForAnotherTry() {
        servePreview(FakeReply::ok(QStringLiteral("a=1\n")));
        server->setReply("POST", "/servers/files/saveFile", FakeReply::fail(500, "磁盘已满"));
        auto *dialog = edit("/a.properties", "a.properties");
        QTRY_VERIFY(!dialog->isLoading());
        FileEditor *editor = dialog->editor();
        editor->setText("a=2\n");
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!editor->isSaving());
        QCOMPARE(toasts->texts(ToastType::error), QStringList{"保存文件失败: 磁盘已满"});
        QCOMPARE(editor->text(), QStringLiteral("a=2\n"));
        QVERIFY(!dialog->isClosing());
        QCOMPARE(savedCalls, 0);
        server->setReply("POST", "/servers/files/saveFile", FakeReply::ok());
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(savedCalls, 1);
        const auto requests = server->requests("/servers/files/saveFile");
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].json(), requests[1].json());
    }

    void buttonsRestWhileLoadingAndSaving() {
        servePreview(FakeReply::ok(QStringLiteral("x")));
        auto *dialog = edit("/a.txt", "a.txt");
        FileEditor *editor = dialog->editor();
        QVERIFY(dialog->isLoading());
        QVERIFY(editor->loadingLabel()->isVisible());
        QCOMPARE(editor->loadingLabel()->text(), QStringLiteral("正在加载文件内容..."));
        QVERIFY(!editor->cancelButton()->isEnabled());
        QVERIFY(!editor->saveButton()->isActive());
        // Neither a click outside nor Escape closes it.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->isClosing());
        QTRY_VERIFY(!dialog->isLoading());
        QVERIFY(editor->cancelButton()->isEnabled());
        QVERIFY(editor->saveButton()->isActive());
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QVERIFY(editor->isSaving());
        QVERIFY(!editor->cancelButton()->isEnabled());
        QVERIFY(!editor->saveButton()->isActive());
        QTRY_COMPARE(savedCalls, 1);
    }

    void cancelClosesWithoutSaving() {
        auto *dialog = create("/");
        QTest::keyClicks(dialog->editor()->nameField(), "a.txt");
        QTest::mouseClick(dialog->editor()->cancelButton(), Qt::LeftButton);
        QVERIFY(dialog->isClosing());
        QCOMPARE(savedCalls, 0);
        QCOMPARE(server->requestCount("/servers/files/saveFile"), 0);
    }

    void failedLoadShowsTheErrorView() {
        servePreview(FakeReply::fail(500, "文件不存在"));
        auto *dialog = edit("/gone.txt", "gone.txt");
        QTRY_COMPARE(dialog->error(), QStringLiteral("加载文件内容失败: 文件不存在"));
        QVERIFY(dialog->errorCloseButton()->isVisible());
        QVERIFY(!dialog->editor()->isVisible());
        QTest::mouseClick(dialog->errorCloseButton(), Qt::LeftButton);
        QVERIFY(dialog->isClosing());
    }

    // A failed load offers "重试" beside "关闭", and the editor only once the file is there.
    void retryAfterAFailedLoadBringsTheFile() {
        servePreview(FakeReply::fail(500, "服务器繁忙"));
        auto *dialog = edit("/motd.txt", "motd.txt");
        QTRY_VERIFY(!dialog->error().isEmpty());
        QVERIFY(dialog->errorRetryButton()->isVisible());
        QVERIFY(!dialog->editor()->isVisible());
        QVERIFY(!dialog->hasUnsavedText());
        servePreview(FakeReply::ok(QStringLiteral("motd=kept")));
        QTest::mouseClick(dialog->errorRetryButton(), Qt::LeftButton);
        QTRY_VERIFY(!dialog->isLoading());
        QVERIFY(dialog->error().isEmpty());
        QTRY_VERIFY(dialog->editor()->isVisible());
        QCOMPARE(dialog->editor()->text(), QStringLiteral("motd=kept"));
        QCOMPARE(server->requestCount("/servers/files/previewFile"), 2);
        QCOMPARE(server->requestCount("/servers/files/saveFile"), 0);
    }

    // A dialog closed while its file loads keeps nothing of the answer, which here would be an error view.
    void loadEndingAfterClosingChangesNothing() {
        servePreview(FakeReply::fail(500, "文件不存在"));
        auto *dialog = edit("/gone.txt", "gone.txt");
        // Kept on screen while closing, so the late answer would have something to change.
        dialog->setAnimationDurations(0, 3600000);
        QPointer<FileEditorDialog> guard(dialog);
        // Closed as the server takes the request, so its answer is certain to come after.
        connect(server.get(), &FakeApiServer::requestReceived, dialog, [dialog](const RecordedRequest &request) {
            if (request.path == QStringLiteral("/servers/files/previewFile"))
                dialog->close();
        });
        // The request layer's own toast shows the answer has arrived.
        QTRY_COMPARE(toasts->texts(ToastType::error), QStringList{"文件不存在"});
        QVERIFY(guard);
        QCOMPARE(dialog->error(), QString());
        QVERIFY(dialog->isLoading());
        QCOMPARE(dialog->editor()->text(), QString());
    }
};

KIVO_TEST(TestFileEditor)
#include "test_file_editor.moc"
