#include "test_registry.h"
#include "ui/dev_server_window.h"

#include "controls/app_button.h"
#include "dialogs/overlay_dialog.h"
#include "frame/settings/settings_overlay.h"
#include "frame/title_bar/title_bar.h"
#include "pages/account/invite_code_page_content.h"
#include "pages/account/logoff_confirm_dialog.h"
#include "pages/account/personal_settings_page.h"
#include "pages/account/security_privacy_page.h"
#include "pages/account/update_log_page_content.h"
#include "pages/user/widgets/badge/badge_image.h"
#include "pages/user/widgets/badge/badge_selector.h"
#include "pages/user/widgets/user_profile_card.h"
#include "popups/popup_overlay.h"
#include "views/common_table.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>

using namespace kivo;
using namespace kivo::test;

// Screenshots of the account settings, the profile card and the badge picker against the development server.
class TestAccountGallery : public QObject {
    Q_OBJECT

    DevServerWindow client;

    // Through the title bar's button, as the member opens it.
    SettingsOverlay *openOverlay() {
        auto *bar = client.window->findChild<TitleBar *>();
        if (!bar)
            return nullptr;
        QTest::mouseClick(bar->settingsButton(), Qt::LeftButton);
        for (OverlayDialog *dialog : OverlayDialog::openDialogs())
            if (auto *overlay = dialog->findChild<SettingsOverlay *>())
                return overlay;
        return nullptr;
    }

    static void closeDialogs() {
        for (OverlayDialog *dialog : OverlayDialog::openDialogs())
            dialog->close();
        QTRY_VERIFY(OverlayDialog::openDialogs().isEmpty());
    }

private slots:
    void initTestCase() {
        QVERIFY(client.start());
        client.router->go(QStringLiteral("/friend/friend-info/online"));
    }
    void cleanupTestCase() { client.stop(); }
    void cleanup() { closeDialogs(); }

    void settingsPages() {
        SettingsOverlay *overlay = openOverlay();
        QVERIFY(overlay);
        auto *personal = qobject_cast<PersonalSettingsPage *>(overlay->currentPage());
        QTRY_VERIFY(!personal->isLoading());
        QTRY_VERIFY(personal->preview()->badgeCount() > 0);
        // Settled once the opening fade has run.
        QTRY_VERIFY(!OverlayDialog::openDialogs().first()->panel()->graphicsEffect());
        QVERIFY(client.shoot(QStringLiteral("account_personal")));

        personal->badgeSelector()->tiles().first()->controller()->showOverlay();
        QTRY_VERIFY(personal->badgeSelector()->picker());
        // Shot once every badge picture of the picker has arrived.
        QTRY_VERIFY(std::ranges::all_of(personal->badgeSelector()->picker()->findChildren<BadgeImage *>(),
                                        [](BadgeImage *image) { return image->isShowingPicture(); }));
        QVERIFY(client.shoot(QStringLiteral("account_badge_picker")));
        personal->badgeSelector()->tiles().first()->controller()->hideOverlay();

        overlay->choose(QStringLiteral("安全与隐私"));
        QVERIFY(client.shoot(QStringLiteral("account_security")));
        auto *security = qobject_cast<SecurityPrivacyPage *>(overlay->currentPage());
        security->openLogoffDialog();
        QTRY_VERIFY(!security->logoffDialog()->panel()->graphicsEffect());
        QVERIFY(client.shoot(QStringLiteral("account_logoff_dialog")));
        security->logoffDialog()->close();
        overlay->choose(QStringLiteral("外观主题"));
        QVERIFY(client.shoot(QStringLiteral("account_appearance")));
        overlay->choose(QStringLiteral("系统设置"));
        QVERIFY(client.shoot(QStringLiteral("account_system")));
        overlay->choose(QStringLiteral("邀请码"));
        auto *invite = qobject_cast<InviteCodePageContent *>(overlay->currentPage());
        QTRY_VERIFY(invite->rebateTable()->rowCount() > 0);
        QTRY_COMPARE(invite->codeLabel()->text(), QStringLiteral("KIVO01"));
        QVERIFY(client.shoot(QStringLiteral("account_invite")));
        overlay->choose(QStringLiteral("更新日志"));
        auto *log = qobject_cast<UpdateLogPageContent *>(overlay->currentPage());
        QTRY_VERIFY(!log->isLoading());
        QVERIFY(client.shoot(QStringLiteral("account_update_log")));
    }

    // In a window of the client's first size the security page scrolls: the account closing button can be
    // brought into view whole and pressed.
    void logoffButtonReachableAtFirstWindowSize() {
        client.window->resize(1280, 720);
        SettingsOverlay *overlay = openOverlay();
        QVERIFY(overlay);
        QTest::mouseClick(overlay->entryButton(QStringLiteral("安全与隐私")), Qt::LeftButton);
        auto *security = qobject_cast<SecurityPrivacyPage *>(overlay->currentPage());
        QVERIFY(security);
        QTRY_VERIFY(!OverlayDialog::openDialogs().first()->panel()->graphicsEffect());
        QWidget *logoff = security->logoffButton();
        QTRY_VERIFY(logoff->isVisible());

        // The member turns the wheel over the page; the event goes up from the widget under the pointer
        // until one takes it, as a real wheel event does.
        const QPoint at = security->rect().center();
        for (QWidget *w = security->childAt(at) ? security->childAt(at) : security; w; w = w->parentWidget()) {
            const QPointF local = w->mapFrom(security, at);
            QWheelEvent wheel(local, w->mapToGlobal(local), QPoint(), QPoint(0, -2400), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &wheel);
            if (wheel.isAccepted() || w == security)
                break;
        }
        QTRY_COMPARE(logoff->visibleRegion().boundingRect(), logoff->rect());
        QVERIFY(client.shoot(QStringLiteral("account_security_1280x720")));
        QTest::mouseClick(logoff, Qt::LeftButton, {}, logoff->rect().center());
        QTRY_VERIFY(security->logoffDialog());
        client.window->resize(1280, 800);
    }

    void profileCards() {
        QWidget *host = client.window->overlayHost();
        // As the member column of the demo server shows them: with the roles held there.
        const auto card = [&](const QString &userId, int x) {
            UserProfileCard::Options options;
            options.userId = userId;
            options.channelId = QStringLiteral("20001");
            options.api = &client.app.core->api;
            options.sessions = &client.app.core->friendSessions;
            options.images = &client.app.services->images;
            options.showActions = true;
            options.showOnline = true;
            auto *view = new UserProfileCard(options, host);
            view->setGeometry(x, 160, 280, 460);
            view->show();
            view->raise();
            return view;
        };
        UserProfileCard *own = card(QStringLiteral("10001"), 200);
        UserProfileCard *other = card(QStringLiteral("20001"), 540);
        QTRY_VERIFY(!own->isLoading() && !other->isLoading());
        QTRY_VERIFY(own->badgeCount() > 0);
        QCOMPARE(own->roleNames().first(), QStringLiteral("所有者"));
        QCOMPARE(other->roleNames(), QStringList{QStringLiteral("成员")});
        QVERIFY(other->sectionTitles().contains(QStringLiteral("正在玩")));
        QVERIFY(client.shoot(QStringLiteral("account_profile_cards")));
        delete own;
        delete other;
    }
};

KIVO_TEST(TestAccountGallery)
#include "test_account_gallery.moc"
