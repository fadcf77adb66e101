#include "test_helpers.h"
#include "test_registry.h"

#include "kit/kit_fixture.h"
#include "pages/chat/widgets/chat_edit.h"
#include "pages/chat/widgets/emoji_picker.h"
#include "popups/popup_overlay.h"
#include "services/preferences.h"
#include "style/app_style.h"
#include "theme/theme_provider.h"
#include "utils/delta/delta_document.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kivo;
using kivo::test::KitWindow;

// Renders the chat editor and its emoji picker in the dark and light themes for review by eye.
class TestChatEditGallery : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<Preferences> preferences;

    static QString galleryPath(const QString &name) {
        const QString folder = kivo::test::buildPath(QStringLiteral("gallery"));
        QDir().mkpath(folder);
        return folder + QLatin1Char('/') + name;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        preferences = std::make_unique<Preferences>(dir.filePath("prefs.ini"));
    }
    void cleanupTestCase() {
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        preferences.reset();
    }

    void renders_data() {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("name");
        QTest::newRow("dark") << int(ThemeType::dark) << "dark";
        QTest::newRow("light") << int(ThemeType::light) << "light";
    }
    void renders() {
        QFETCH(int, theme);
        QFETCH(QString, name);
        ThemeProvider::instance().setThemeType(ThemeType(theme));
        DeltaDocument draft;
        draft.insert("今晚八点开黑，");
        draft.insert("记得带上耳机", {{"bold", true}});
        draft.insert("。\n房间号 ");
        draft.insert("1024", {{"code", true}});
        draft.insert(" ");
        draft.insertEmbed("timeStamp", "20:00");
        draft.insert("\n");
        preferences->setValue(ChatEdit::draftKey("gallery"), draft.toJsonText());

        KitWindow kit(QSize(900, 600));
        AppStyle::setSurface(kit.window.get(), AppStyle::Surface::page);
        auto *column = new QVBoxLayout(kit.window.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->addStretch(1);
        auto *edit = new ChatEdit({.sessionId = "gallery"}, *preferences, kit.window.get());
        column->addWidget(edit);
        edit->show();
        edit->toggleExpand();
        QTRY_VERIFY(edit->height() == int(kit.window->height() * 0.8));
        QTest::qWait(50);
        const QString expanded = galleryPath(QStringLiteral("chat_edit_expanded_%1.png").arg(name));
        QVERIFY(kit.window->grab().toImage().save(expanded));
        qInfo("gallery: %s", qPrintable(expanded));

        edit->toggleExpand();
        QTest::mouseClick(edit->emojiButton()->parentWidget(), Qt::LeftButton);
        EmojiPicker *picker = nullptr;
        QTRY_VERIFY((picker = kit.window->findChild<EmojiPicker *>()) && !picker->isLoading());
        QTest::qWait(50);
        const QString emoji = galleryPath(QStringLiteral("chat_emoji_picker_%1.png").arg(name));
        QVERIFY(kit.window->grab().toImage().save(emoji));
        qInfo("gallery: %s", qPrintable(emoji));
    }
};

KIVO_TEST(TestChatEditGallery)
#include "test_chat_edit_gallery.moc"
