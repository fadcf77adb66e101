#include "kit/kit_fixture.h"
#include "test_registry.h"
#include "ui/store_services_fixture.h"

#include "frame/title_bar/title_bar.h"
#include "frame/tour/app_tutorial_guide.h"
#include "services/preferences.h"
#include "style/app_style.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestAppTutorialGuide : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<KitWindow> kit;
    TitleBar *bar = nullptr;
    StoreServicesFixture storeBed;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<AppTutorialGuide> tour;

    AppTutorialGuide &guide() { return *tour; }
    bool shownFlag() { return preferences->value(AppTutorialGuide::kShownKey).toBool(); }

    CoachMarkOverlay *start() {
        guide().showTutorial(kit->window.get());
        CoachMarkOverlay *overlay = guide().overlay();
        return overlay;
    }
    static QPushButton *nextButton(CoachMarkOverlay *overlay) {
        return overlay->content() ? overlay->content()->findChild<QPushButton *>("coachMarkNext") : nullptr;
    }
    static QString title(CoachMarkOverlay *overlay) {
        return overlay->content()->findChild<QLabel *>("coachMarkTitle")->text();
    }

private slots:
    void initTestCase() {
        preferences = std::make_unique<Preferences>(dir.filePath("prefs.ini"));
        tour = std::make_unique<AppTutorialGuide>(*preferences);
        CoachMarkSettings &settings = guide().settings();
        settings.focusMs = 20;
        settings.unfocusMs = 20;
        settings.stepMs = 20;
        settings.pulseMs = 20;
    }
    void init() {
        preferences->remove(AppTutorialGuide::kShownKey);
        kit = std::make_unique<KitWindow>();
        bar = new TitleBar(storeBed.services(), kit->window.get());
        bar->setGeometry(72, 0, 1280 - 72, TitleBar::kHeight);
        bar->show();
        // Stand-ins of the side menu's entries, found by their names.
        for (const auto &[name, place] : {std::pair{AppTutorialGuide::kCloudTarget, QRect(24, 176, 22, 22)},
                                          std::pair{AppTutorialGuide::kGamesTarget, QRect(24, 230, 22, 22)}}) {
            auto *entry = new QWidget(kit->window.get());
            entry->setObjectName(name);
            entry->setGeometry(place);
            entry->show();
        }
    }
    void cleanupTestCase() {
        tour.reset();
        preferences.reset();
    }
    void cleanup() { kit.reset(); }

    void seenTourShowsNothing() {
        preferences->setValue(AppTutorialGuide::kShownKey, true);
        QVERIFY(!start());
    }

    void firstMarkCirclesTheRedeemButton() {
        CoachMarkOverlay *overlay = start();
        QVERIFY(overlay);
        QCOMPARE(overlay->geometry(), kit->window->rect());
        QCOMPARE(overlay->currentTarget()->identifier, QStringLiteral("cdk_button"));
        const QRect button(bar->cdkButton()->mapTo(kit->window.get(), QPoint(0, 0)), bar->cdkButton()->size());
        QCOMPARE(overlay->targetRect(), button);
        // Once focused, the cut-out is a circle around the button with the 10-pixel padding.
        const qreal resting = std::hypot(button.width(), button.height()) / 2 + 10;
        QTRY_VERIFY(overlay->highlightRect().width() <= 2 * resting + 13);
        QCOMPARE(overlay->highlightRect().center(), QRectF(button).center());
        QCOMPARE(title(overlay), QStringLiteral("CDK兑换"));
        QCOMPARE(nextButton(overlay)->text(), QStringLiteral("下一步（1/3）"));
        QCOMPARE(overlay->skipButton()->text(), QStringLiteral("跳过"));
        // The content lies below the target, from 800 pixels on the left.
        QVERIFY(overlay->content()->geometry().top() >= button.bottom());
        QCOMPARE(overlay->content()->geometry().left(), 800);
        // The dimmed area takes the clicks without ending the tour.
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(300, 400));
        QCOMPARE(overlay->currentIndex(), 0);
        QVERIFY(!shownFlag());
    }

    void nextWalksTheStepsAndFinishingStoresTheFlag() {
        CoachMarkOverlay *overlay = start();
        QVERIFY(overlay);
        const QStringList labels{"下一步（1/3）", "下一步（2/3）", "下一步（3/3）"};
        const QStringList ids{"cdk_button", "cloud_menu", "game_hall_menu"};
        const QList<QRect> rects{QRect(), QRect(24, 176, 22, 22), QRect(24, 230, 22, 22)};
        for (int i = 0; i < 3; ++i) {
            QTRY_COMPARE(overlay->currentIndex(), i);
            QTRY_VERIFY(nextButton(overlay));
            QCOMPARE(overlay->currentTarget()->identifier, ids[i]);
            QCOMPARE(nextButton(overlay)->text(), labels[i]);
            if (i > 0) {
                QCOMPARE(overlay->targetRect(), rects[i]);
                QCOMPARE(overlay->content()->geometry().left(), 20);
            }
            QVERIFY(!shownFlag());
            QTest::mouseClick(nextButton(overlay), Qt::LeftButton);
        }
        QTRY_VERIFY(!guide().overlay());
        QVERIFY(shownFlag());
        // Never again in this installation.
        QVERIFY(!start());
    }

    // By keys alone: each step shows with the focus on its 下一步, Enter goes on, and the last one ends the tour.
    void enterWalksTheSteps() {
        AppStyle::install(); // Enter presses buttons, as the client's start-up makes it
        kit->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(kit->window.get()));
        CoachMarkOverlay *overlay = start();
        QVERIFY(overlay);
        for (int i = 0; i < 3; ++i) {
            QTRY_COMPARE(overlay->currentIndex(), i);
            QTRY_VERIFY(nextButton(overlay) && nextButton(overlay)->hasFocus());
            QTest::keyClick(nextButton(overlay), Qt::Key_Return);
        }
        QTRY_VERIFY(!guide().overlay());
        QVERIFY(shownFlag());
    }

    void skipAtTheFirstStepStoresTheFlag() {
        CoachMarkOverlay *overlay = start();
        QVERIFY(overlay);
        QSignalSpy skipped(overlay, &CoachMarkOverlay::skipped);
        QTest::mouseClick(overlay->skipButton(), Qt::LeftButton);
        QCOMPARE(skipped.count(), 1);
        QVERIFY(shownFlag());
        QTRY_VERIFY(!guide().overlay());
    }

    void interruptedTourStartsAgain() {
        QVERIFY(start());
        kit.reset(); // the client closes during the tour
        QVERIFY(!shownFlag());
        init();
        QVERIFY(start());
    }

    void stepsAreBuiltOnce() {
        QVERIFY(start());
        preferences->setValue(AppTutorialGuide::kShownKey, true);
        kit.reset();
        preferences->remove(AppTutorialGuide::kShownKey);
        init();
        QVERIFY(start());
        QCOMPARE(guide().buildCount(), 1);
        QCOMPARE(guide().targets().size(), 3);
    }

    void missingTitleBarPassesOverItsStep() {
        delete bar;
        CoachMarkOverlay *overlay = start();
        QVERIFY(overlay);
        QCOMPARE(overlay->currentTarget()->identifier, QStringLiteral("cloud_menu"));
        QCOMPARE(nextButton(overlay)->text(), QStringLiteral("下一步（2/3）"));
    }
};

KIVO_TEST(TestAppTutorialGuide)
#include "test_app_tutorial_guide.moc"
