#include "test_registry.h"

#include "chat_test_data.h"
#include "kit/kit_fixture.h"
#include "pages/chat/widgets/chat_content_factory.h"
#include "pages/chat/widgets/chat_message_group_widget.h"
#include "pages/chat/widgets/chat_widget.h"
#include "pages/chat/widgets/hover_message_widget.h"
#include "pages/chat/widgets/hover_widget.h"
#include "popups/context_menu_entry.h"
#include "popups/custom_context_menu.h"
#include "rich_text/custom_image_embed_builder.h"
#include "views/busy_spinner.h"
#include "views/safe_html_view.h"
#include "views/user_avatar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace kivo;
using namespace kivo::test;

class TestChatMessageRendering : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString picturePath;

    static QList<ChatMessageGroup> groupsOf(const QList<ChatMessage> &newestFirst) {
        return ChatWidget::groupMessages(newestFirst);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        picturePath = dir.filePath("own.png");
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(picturePath));
    }

    void textKinds_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("widget");
        QTest::newRow("delta") << deltaText("你好") << int(ChatContentFactory::TextKind::document) << "chatRichText";
        QTest::newRow("html") << "<p>旧<b>消息</b></p>" << int(ChatContentFactory::TextKind::html) << "chatHtml";
        QTest::newRow("plain") << "就是文字" << int(ChatContentFactory::TextKind::plain) << "chatPlainText";
        QTest::newRow("only <") << "a < b" << int(ChatContentFactory::TextKind::plain) << "chatPlainText";
        QTest::newRow("empty list") << "[]" << int(ChatContentFactory::TextKind::plain) << "chatPlainText";
        QTest::newRow("empty") << "" << int(ChatContentFactory::TextKind::none) << "";
    }
    void textKinds() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, widget);
        QCOMPARE(int(ChatContentFactory::textKind(text)), kind);
        QWidget parent;
        QWidget *view = ChatContentFactory::buildText(text, {}, false, &parent);
        QCOMPARE(view ? view->objectName() : QString(), widget);
    }

    // A "text" part has two highlights, one inside the other; invitation cards come from the owner's hook;
    // other types draw nothing.
    void contentByType() {
        QWidget parent;
        ChatViewContext context;
        QString cardFor;
        context.inviteCard = [&cardFor](const ChatMessageContent &part, QWidget *p) {
            cardFor = part.type;
            return new QLabel(QStringLiteral("邀请"), p);
        };
        const QDateTime now = chatTime("2024-05-01T10:00:00");
        auto *text = qobject_cast<HoverWidget *>(
            ChatContentFactory::build({"text", deltaText("x"), now}, context, false, &parent));
        QVERIFY(text);
        QCOMPARE(text->radius(), 4);
        QVERIFY(qobject_cast<HoverWidget *>(text->child()));
        auto *card =
            qobject_cast<HoverWidget *>(ChatContentFactory::build({"game_invite", "{}", now}, context, false, &parent));
        QVERIFY(card);
        QCOMPARE(card->radius(), 8);
        QCOMPARE(cardFor, QStringLiteral("game_invite"));
        QVERIFY(!ChatContentFactory::build({"voice", "x", now}, context, false, &parent));
        QVERIFY(!ChatContentFactory::build({"channel_invite", "{}", now}, {}, false, &parent));
    }

    void dayDivider() {
        const auto groups = groupsOf({chatMessage("3", "a", chatTime("2024-05-02T08:00:00")),
                                      chatMessage("2", "b", chatTime("2024-05-01T10:05:00")),
                                      chatMessage("1", "a", chatTime("2024-05-01T10:00:00"))});
        QCOMPARE(groups.size(), 3);
        const QList<bool> expected{true, false, true};
        for (int i = 0; i < groups.size(); ++i) {
            ChatMessageGroupWidget widget(groups[i], i, groups, {});
            QCOMPARE(widget.showsDayDivider(), expected[i]);
            if (expected[i])
                QCOMPARE(widget.dayLabel()->text(), groups[i].dateKey);
            else
                QVERIFY(!widget.dayLabel());
        }
        ChatMessageGroupWidget first(groups[0], 0, groups, {});
        QCOMPARE(first.timeLabel()->text(), QStringLiteral("10:00"));
        // A group that comes to start its day (an older page removed what was before it) shows the divider.
        ChatMessageGroupWidget moved(groups[1], 1, groups, {});
        moved.setGroup(groups[1], 0, groups);
        QVERIFY(moved.showsDayDivider());
        QCOMPARE(moved.dayLabel()->text(), groups[1].dateKey);
        moved.setGroup(groups[1], 1, groups);
        QVERIFY(!moved.showsDayDivider());
    }

    // Only follow-ups have a gutter: the spinner while sending, the time while hovered.
    void sendingSpinnerAndGutter() {
        ChatMessage first = chatMessage("1", "a", chatTime("2024-05-01T10:00:00"));
        first.loading = true;
        ChatMessage second = chatMessage("2", "a", chatTime("2024-05-01T10:07:00"));
        second.loading = true;
        const auto groups = groupsOf({second, first});
        KitWindow kit;
        auto *widget = new ChatMessageGroupWidget(groups[0], 0, groups, {}, kit.window.get());
        widget->resize(600, widget->heightForWidth(600));
        widget->show();
        QVERIFY(!widget->messageWidget("1")->findChild<HoverMessageWidget *>());
        QVERIFY(!widget->messageWidget("1")->findChild<BusySpinner *>());
        auto *row = widget->messageWidget("2")->findChild<HoverMessageWidget *>();
        QVERIFY(row && row->spinner());

        auto sent = groups[0];
        sent.messages[1].loading = false;
        widget->setGroup(sent, 0, {sent});
        QVERIFY(!row->spinner());
        QCOMPARE(row->gutterText(), QString());
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(row, &enter);
        QCOMPARE(row->gutterText(), QStringLiteral("10:07"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(row, &leave);
        QCOMPARE(row->gutterText(), QString());
    }

    // The sender's picture in the history does nothing on a tap: Tab passes over it.
    void tabPassesOverTheSendersPicture() {
        const auto groups = groupsOf({chatMessage("2", "a", chatTime("2024-05-01T10:01:00")),
                                      chatMessage("1", "a", chatTime("2024-05-01T10:00:00"))});
        KitWindow kit;
        auto *before = new QPushButton(QStringLiteral("前"), kit.window.get());
        auto *widget = new ChatMessageGroupWidget(groups[0], 0, groups, {}, kit.window.get());
        widget->setGeometry(0, 40, 600, widget->heightForWidth(600));
        auto *after = new QPushButton(QStringLiteral("后"), kit.window.get());
        after->move(0, 400);
        before->show();
        widget->show();
        after->show();
        kit.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(kit.window.get()));
        QVERIFY(widget->findChild<UserAvatar *>());
        before->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(before->hasFocus());
        for (int i = 0; i < 20 && QApplication::focusWidget() != after; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(!qobject_cast<UserAvatar *>(QApplication::focusWidget()));
        }
        QCOMPARE(QApplication::focusWidget(), after);
    }

    void errorLine_data() {
        QTest::addColumn<bool>("firstOfGroup");
        QTest::newRow("first") << true;
        QTest::newRow("follow-up") << false;
    }
    void errorLine() {
        QFETCH(bool, firstOfGroup);
        QList<ChatMessage> messages{chatMessage("1", "a", chatTime("2024-05-01T10:00:00"))};
        if (!firstOfGroup)
            messages.prepend(chatMessage("2", "a", chatTime("2024-05-01T10:01:00")));
        const QString failed = messages.first().id;
        messages.first().errorMsg = QStringLiteral("发送失败");
        const auto groups = groupsOf(messages);
        ChatMessageGroupWidget widget(groups[0], 0, groups, {});
        QWidget *line = widget.messageWidget(failed)->findChild<QWidget *>("chatErrorLine");
        QVERIFY(line);
        QCOMPARE(line->parentWidget()->layout()->contentsMargins().left(), firstOfGroup ? 2 : 45);
        // Cleared in place once the retry succeeds.
        auto fixed = groups[0];
        fixed.messages[firstOfGroup ? 0 : 1].errorMsg.clear();
        widget.setGroup(fixed, 0, {fixed});
        QVERIFY(!widget.messageWidget(failed)->findChild<QWidget *>("chatErrorLine"));
    }

    // A group whose message carries several parts shows the first part only.
    void firstPartOnly() {
        ChatMessage message = chatMessage("1", "a", chatTime("2024-05-01T10:00:00"), "第一部分");
        message.messages.append({"text", "第二部分", message.createTime});
        const auto groups = groupsOf({message});
        ChatMessageGroupWidget widget(groups[0], 0, groups, {});
        QStringList texts;
        for (auto *label : widget.findChildren<QLabel *>("chatPlainText"))
            texts.append(label->text());
        QCOMPARE(texts, QStringList{"第一部分"});
    }

    // Local pictures show only in the member's own pending message; UNC and file://host never.
    void localPictures_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("ownPending");
        QTest::addColumn<bool>("loads");
        QTest::newRow("own path") << QString() << true << true;
        QTest::newRow("own file:///") << QStringLiteral("file:///") << true << true;
        QTest::newRow("received path") << QString() << false << false;
        QTest::newRow("own UNC") << QStringLiteral("\\\\server\\share\\a.png") << true << false;
        QTest::newRow("own file://host") << QStringLiteral("file://server/share/a.png") << true << false;
    }
    void localPictures() {
        QFETCH(QString, address);
        QFETCH(bool, ownPending);
        QFETCH(bool, loads);
        if (address.isEmpty())
            address = picturePath;
        else if (address == QLatin1String("file:///"))
            address += picturePath.mid(1);
        const auto message = chatMessage("1", "me", chatTime("2024-05-01T10:00:00"), deltaPicture(address));
        const auto groups = groupsOf({message});
        ChatViewContext context;
        context.isOwnPending = [ownPending](const ChatMessage &) { return ownPending; };
        KitWindow kit;
        auto *widget = new ChatMessageGroupWidget(groups[0], 0, groups, context, kit.window.get());
        widget->resize(600, widget->heightForWidth(600));
        widget->show();
        auto *builder = widget->findChild<CustomImageEmbedBuilder *>();
        QVERIFY(builder);
        QTRY_VERIFY(builder->isLoaded(address) || builder->hasFailed(address));
        QCOMPARE(builder->isLoaded(address), loads);
    }

    // Message text is painted; a real text view lies over it only while the pointer is over it or it holds a
    // selection, and a picture clicked in it opens.
    void textViewUnderPointer() {
        const auto message =
            chatMessage("1", "a", chatTime("2024-05-01T10:00:00"), deltaPicture("https://127.0.0.1:1/a.png"));
        const auto groups = groupsOf({message});
        ChatViewContext context;
        QString opened;
        context.onOpenPicture = [&opened](const QString &address, bool, QWidget *) { opened = address; };
        KitWindow kit;
        auto *widget = new ChatMessageGroupWidget(groups[0], 0, groups, context, kit.window.get());
        widget->resize(600, widget->heightForWidth(600));
        widget->show();
        QWidget *text = widget->findChild<QWidget *>("chatRichText");
        QVERIFY(text);
        QVERIFY(!text->findChild<QTextEdit *>());
        QVERIFY(QTest::qWaitForWindowExposed(kit.window.get()));

        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(text, &enter);
        auto *view = text->findChild<QTextEdit *>();
        QVERIFY(view);
        QCOMPARE(view->geometry(), text->rect());
        QVERIFY(view->isVisible());
        // The picture (its failure box while it cannot load) sits at the top left of the text.
        QTRY_VERIFY(widget->findChild<CustomImageEmbedBuilder *>()->hasFailed("https://127.0.0.1:1/a.png"));
        view->viewport()->repaint();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(opened, QStringLiteral("https://127.0.0.1:1/a.png"));

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(text, &leave);
        QTRY_VERIFY(!text->findChild<QTextEdit *>());

        // A selection keeps the view after the pointer leaves.
        QApplication::sendEvent(text, &enter);
        view = text->findChild<QTextEdit *>();
        view->selectAll();
        QApplication::sendEvent(text, &leave);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(text->findChild<QTextEdit *>(), view);
    }

    // A right click on any kind of message text opens the message's menu in the overlay host: select all, then
    // copy what is selected.
    void textMenu_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("delta") << deltaText("你好") << "你好";
        QTest::newRow("html") << "<p>旧<b>消息</b></p>"
                              << "旧消息";
        QTest::newRow("plain") << "就是文字"
                               << "就是文字";
    }
    void textMenu() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        KitWindow kit;
        QWidget *view = ChatContentFactory::buildText(text, {}, false, kit.window.get());
        view->setGeometry(20, 20, 400, 60);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(kit.window.get()));
        QWindow *window = kit.window->windowHandle();
        const QPoint at = view->mapTo(kit.window.get(), QPoint(4, 8));
        const auto menu = [&kit]() -> CustomContextMenu * {
            const auto dialogs = OverlayDialog::openDialogs(kit.host);
            return dialogs.isEmpty() ? nullptr : qobject_cast<CustomContextMenu *>(dialogs.last());
        };
        const auto faded = [&kit] {
            for (auto *dialog : kit.host->findChildren<OverlayDialog *>(QString(), Qt::FindDirectChildrenOnly))
                if (dialog->isVisible())
                    return false;
            return true;
        };
        const auto choose = [&](const QStringList &entries, const QString &text) {
            QTest::mouseMove(window, at);
            QTest::mouseClick(window, Qt::RightButton, {}, at);
            QTRY_VERIFY(menu());
            QStringList texts;
            ContextMenuEntry *chosen = nullptr;
            for (QWidget *w : menu()->entries()) {
                auto *entry = qobject_cast<ContextMenuEntry *>(w);
                texts.append(entry->text());
                if (entry->text() == text)
                    chosen = entry;
            }
            QCOMPARE(texts, entries);
            QTRY_VERIFY(chosen->isVisible());
            QTest::mouseClick(chosen, Qt::LeftButton, {}, chosen->rect().center());
            QTRY_VERIFY(faded());
        };
        choose({QStringLiteral("全选")}, QStringLiteral("全选"));
        QGuiApplication::clipboard()->clear();
        choose({QStringLiteral("复制"), QStringLiteral("全选")}, QStringLiteral("复制"));
        QCOMPARE(QGuiApplication::clipboard()->text().trimmed(), shown);
    }

    // Legacy HTML loads nothing and follows no link.
    void htmlLoadsNothing() {
        QWidget parent;
        QWidget *view = ChatContentFactory::buildText(
            QStringLiteral("<p>看<img src=\"file:///etc/passwd\"><a href=\"file:///c:/x\">链接</a></p>"), {}, false,
            &parent);
        auto *html = qobject_cast<SafeHtmlView *>(view);
        QVERIFY(html);
        QVERIFY(!html->loadResource(QTextDocument::ImageResource, QUrl("file:///etc/passwd")).isValid());
        QVERIFY(!html->toHtml().contains(QStringLiteral("passwd")));
        // No link is followed from a message.
        QVERIFY(!(html->textInteractionFlags() & (Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard)));
    }
};

KIVO_TEST(TestChatMessageRendering)
#include "test_chat_message_rendering.moc"
