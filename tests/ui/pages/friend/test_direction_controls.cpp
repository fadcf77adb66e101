#include "test_helpers.h"
#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"
#include "ui/recording_navigator.h"

#include "api/friend/friend_session_api.h"
#include "app/main_window.h"
#include "overlay/overlay_host.h"
#include "pages/friend/friend_page.h"
#include "pages/friend/message_item.h"
#include "pages/friend/widgets/friend_row.h"
#include "pages/friend/widgets/group_right_panel.h"
#include "style/app_style.h"
#include "tooltips/custom_tooltip.h"
#include "tooltips/plain_tool_tip.h"
#include "views/elided_label.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

using namespace kivo;
using namespace kivo::test;

namespace {

// A name that reorders itself: shown as is, "abc\u202Edef.exe" reads "abcexe.fed".
const QString kReordering = QStringLiteral("abc\u202Edef.exe end");
// The same name with the control written as its code, as it must show.
const QString kWrittenOut = QStringLiteral("abc<U+202E>def.exe end");

QJsonObject conversation(const QString &id, const QString &title) {
    return {{"id", id}, {"type", "friend"}, {"title", title}, {"lastMessage", "preview " + title}};
}

QJsonObject member(const QString &id, const QString &name) {
    return {{"userId", id}, {"nickname", name}, {"nicknameCode", name}, {"online", false}};
}

void hover(QWidget *w) { QTest::mouseMove(w->window()->windowHandle(), w->mapTo(w->window(), w->rect().center())); }

} // namespace

// Names and previews from the server in the one-line views of the main window: a bidirectional control in them shows
// as its code, so the view looks exactly as one given the code written out, and never as the text it pretends to be.
class TestDirectionControls : public QObject {
    Q_OBJECT

    SignedInFixture fixture;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<ExtraNavigator> navigator;

    // How the three views of `view` look in the window, one given the control, one the code written out and one
    // another text; empty when they could not be built.
    QList<QImage> shown(const QString &view) {
        QList<QWidget *> out;
        // The pointer rests on none of them.
        QTest::mouseMove(window->windowHandle(), QPoint(window->width() - 2, window->height() - 2));
        if (view == "conversation list") {
            fixture.server.setReply(
                "GET", "/friendSession/getSessionList",
                FakeReply::ok(QJsonArray{conversation("s1", kReordering), conversation("s2", kWrittenOut),
                                         conversation("s3", "other")}));
            auto *page = new FriendPage(FriendSessionApi(fixture.core().api, fixture.core().friendSessions),
                                        fixture.core().friendSessions, fixture.core().webSocket, *navigator);
            window->setScreen(page);
            [&] { QTRY_VERIFY(page->item("s1") && page->item("s2") && page->item("s3")); }();
            for (const char *id : {"s1", "s2", "s3"})
                out.append(page->item(QLatin1String(id)));
        } else if (view == "group member") {
            fixture.server.setReply(
                "GET", "/friendSession/getGroupUsers",
                FakeReply::ok(QJsonObject{
                    {"list", QJsonArray{member("u1", kReordering), member("u2", kWrittenOut), member("u3", "other")}},
                    {"isNested", false}}));
            FriendSession group;
            group.id = QStringLiteral("g1");
            group.type = QStringLiteral("group");
            auto *screen = new QWidget;
            auto *row = new QHBoxLayout(screen);
            auto *panel = new GroupRightPanel(
                group, FriendSessionApi(fixture.core().api, fixture.core().friendSessions), nullptr, screen);
            panel->setFixedWidth(250);
            row->addWidget(panel);
            row->addStretch(1);
            window->setScreen(screen);
            [&] { QTRY_VERIFY(panel->row("u1") && panel->row("u2") && panel->row("u3")); }();
            for (const char *id : {"u1", "u2", "u3"})
                out.append(panel->row(QLatin1String(id)));
        } else if (view == "cut name") {
            auto *screen = new QWidget;
            auto *column = new QVBoxLayout(screen);
            for (const QString &text : {kReordering, kWrittenOut, QStringLiteral("other")}) {
                auto *label = new ElidedLabel(text.repeated(3), screen);
                label->setFixedWidth(120);
                column->addWidget(label);
                out.append(label);
            }
            column->addStretch(1);
            window->setScreen(screen);
            [&] { QTRY_VERIFY(out.last()->isVisible()); }();
        } else if (view == "cut name's tooltip" || view == "name's tooltip") {
            QList<QImage> images;
            auto *screen = new QWidget;
            auto *column = new QVBoxLayout(screen);
            QList<CustomTooltip *> tips;
            for (const QString &text : {kReordering, kWrittenOut, QStringLiteral("other")}) {
                if (view == "cut name's tooltip") {
                    auto *label = new ElidedLabel(text.repeated(3), screen);
                    label->setFixedWidth(120);
                    label->tooltip()->setWaitMs(0);
                    column->addWidget(label);
                    tips.append(label->tooltip());
                } else {
                    auto *icon = new QLabel(QStringLiteral("?"), screen);
                    icon->setFixedSize(40, 40);
                    auto *tip = new CustomTooltip(text, icon, true, QPoint(0, 6));
                    tip->setWaitMs(0);
                    column->addWidget(icon);
                    tips.append(tip);
                }
            }
            column->addStretch(1);
            window->setScreen(screen);
            for (CustomTooltip *tip : tips) {
                QWidget *anchor = tip->parent() ? qobject_cast<QWidget *>(tip->parent()) : nullptr;
                [&] {
                    QVERIFY(anchor);
                    QTRY_VERIFY(anchor->isVisible());
                    hover(anchor);
                    QTRY_VERIFY(tip->bubble() && tip->bubble()->isVisible());
                }();
                if (!tip->bubble())
                    return {};
                images.append(tip->bubble()->grab().toImage());
            }
            return images;
        }
        QList<QImage> images;
        for (QWidget *w : out)
            images.append(w->grab().toImage());
        return images;
    }

private slots:
    void initTestCase() {
        fixture.setUp();
        AppStyle::install();
        window = std::make_unique<MainWindow>();
        window->resize(1280, 800);
        OverlayHost::setMain(window->overlayHost());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void init() {
        fixture.signIn();
        navigator = std::make_unique<ExtraNavigator>();
    }
    void cleanup() {
        window->setScreen(new QWidget);
        navigator.reset();
        fixture.reset();
    }
    void cleanupTestCase() {
        OverlayHost::setMain(nullptr);
        window.reset();
        fixture.tearDown();
    }

    void controlsShowAsTheirCodes_data() {
        QTest::addColumn<QString>("view");
        QTest::newRow("conversation list") << "conversation list";
        QTest::newRow("group member") << "group member";
        QTest::newRow("cut name") << "cut name";
        QTest::newRow("cut name's tooltip") << "cut name's tooltip";
        QTest::newRow("name's tooltip") << "name's tooltip";
    }
    void controlsShowAsTheirCodes() {
        QFETCH(QString, view);
        const QList<QImage> views = shown(view);
        QCOMPARE(views.size(), 3);
        const QImage &withControl = views[0];
        const QImage &writtenOut = views[1];
        const QImage &other = views[2];
        QCOMPARE(withControl.size(), writtenOut.size());
        // The views draw their text: another text looks different.
        QVERIFY(writtenOut != other);
        QVERIFY(withControl == writtenOut);
    }

    // A Qt tooltip of a name holds the code too.
    void plainToolTipsShowTheCode() {
        QCOMPARE(QTextDocumentFragment::fromHtml(plainToolTip(kReordering)).toPlainText(), kWrittenOut);
    }
};

KIVO_TEST(TestDirectionControls)
#include "test_direction_controls.moc"
