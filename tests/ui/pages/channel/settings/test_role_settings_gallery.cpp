#include "dev_server_process.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/pages/channel/settings/settings_gallery_window.h"

#include "controls/app_text_field.h"
#include "controls/save_bar.h"
#include "overlay/overlay_host.h"
#include "pages/channel/settings/permission_settings_page.h"
#include "pages/channel/settings/widgets/basic_settings_skeleton.h"
#include "pages/channel/settings/widgets/color_selector.h"
#include "pages/channel/settings/widgets/permission_group_skeleton.h"
#include "pages/channel/settings/widgets/permission_settings_skeleton.h"
#include "pages/channel/settings/widgets/role_item.h"
#include "pages/channel/settings/widgets/role_tag.h"
#include "popups/popup_overlay.h"
#include "theme/theme_helper.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

using namespace kivo;
using namespace kivo::test;

namespace {

// A window-sized stand-in for the settings overlay's page area.
class Backdrop : public QWidget {
public:
    explicit Backdrop(QSize size) { resize(size); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), ThemeHelper::cardColor()); }
};

} // namespace

// The roles page over the development server, the colour selector, role tags and the settings
// placeholders in the dark and light themes, under tests/gallery/ of the build tree.
class TestRoleSettingsGallery : public QObject {
    Q_OBJECT

    SettingsGalleryWindow ui;

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
    }
    void cleanupTestCase() { ui.stop(); }

    void rolesPage() {
        Backdrop backdrop(QSize(1000, 720));
        auto *layout = new QVBoxLayout(&backdrop);
        layout->setContentsMargins(0, 24, 0, 0);
        auto *page = new PermissionSettingsPage(QStringLiteral("20001"), ui.app.core->api, &backdrop);
        layout->addWidget(page);
        backdrop.show();
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(ui.shoot(&backdrop, "roles_page"));

        page->selectRole(page->workingRoles().at(2).id);
        page->nameField()->setText(QStringLiteral("活跃玩家★"));
        emit page->nameField()->changed(page->nameField()->text());
        QTRY_VERIFY(page->saveBar()->isBarVisible());
        QVERIFY(ui.shoot(&backdrop, "roles_page_editing"));

        page->selectRole(page->workingRoles().last().id);
        page->resetChanges();
        QVERIFY(ui.shoot(&backdrop, "roles_page_everyone"));
        page->tabBar()->setCurrentIndex(1);
        QVERIFY(ui.shoot(&backdrop, "roles_page_permissions"));
    }

    void rolesAddedAndSavedTakeTheServersIds() {
        // The demo member owns 20001, so it may edit its roles.
        PermissionSettingsPage page(QStringLiteral("20001"), ui.app.core->api);
        QTRY_VERIFY(!page.isLoading());
        page.addRole();
        const QString temporary = page.selectedRoleId();
        page.setPermission(0, 0, true);
        await(page.saveChanges());
        QVERIFY(!page.isChanged());
        QVERIFY(!PermissionSettingsPage::isTemporaryId(page.selectedRoleId()));
        QCOMPARE(page.workingRoles().at(page.workingRoles().size() - 2).id, page.selectedRoleId());

        PermissionSettingsPage again(QStringLiteral("20001"), ui.app.core->api);
        QTRY_VERIFY(!again.isLoading());
        QVERIFY(!PermissionSettingsPage::rolesDiffer(again.workingRoles(), page.workingRoles()));
        QVERIFY(temporary != page.selectedRoleId());
    }

    void colourSelectors() {
        Backdrop backdrop(QSize(760, 420));
        auto *column = new QVBoxLayout(&backdrop);
        column->setContentsMargins(16, 16, 16, 16);
        column->addWidget(new ColorSelector(QStringLiteral("#12345680"), QStringLiteral("single"), &backdrop));
        column->addWidget(
            new ColorSelector(QStringLiteral("#667EEAFF,#764BA2FF"), QStringLiteral("gradient"), &backdrop));
        column->addWidget(
            new ColorSelector(QStringLiteral("#FF0000FF,#00FFAAFF"), QStringLiteral("gradient"), &backdrop));
        backdrop.show();
        QVERIFY(ui.shoot(&backdrop, "role_colour_selector"));
    }

    void colourPickerPopup() {
        Backdrop window(QSize(760, 560));
        auto *host = new OverlayHost(&window);
        OverlayHost::setMain(host);
        auto *selector = new ColorSelector(QStringLiteral("#3498DB99"), QStringLiteral("single"), &window);
        selector->setGeometry(16, 340, 728, 180);
        window.show();
        QTest::mouseClick(selector->singlePicker(), Qt::LeftButton);
        QTRY_VERIFY(selector->singlePicker()->card());
        QVERIFY(ui.shoot(&window, "role_colour_picker"));
        OverlayHost::setMain(ui.window->overlayHost());
    }

    void tagsAndRows() {
        Backdrop backdrop(QSize(640, 200));
        auto *column = new QVBoxLayout(&backdrop);
        auto *tags = new QHBoxLayout;
        const QList<std::pair<QString, QString>> roles{{"#DEFAULT", "single"},
                                                       {"#E74C3CFF", "single"},
                                                       {"#FE8C00FF,#F83600FF", "gradient"},
                                                       {"#00C9FFFF,#92FE9DFF", "gradient"}};
        for (const auto &[color, type] : roles)
            tags->addWidget(new RoleTag(
                {.roleName = QStringLiteral("角色") + type, .roleColor = color, .roleColorType = type}, &backdrop));
        tags->addWidget(new RoleTag({.roleName = QStringLiteral("一个很长很长的角色名称"),
                                     .roleColor = "#3498DBFF",
                                     .fixedWidth = true,
                                     .height = 28,
                                     .horizontalPadding = 12,
                                     .fontSize = 12},
                                    &backdrop));
        tags->addStretch(1);
        column->addLayout(tags);
        for (const auto &[color, type] : roles) {
            auto *row = new RoleItem(color, nullptr, &backdrop);
            row->setRole(QStringLiteral("角色 ") + color, color, type);
            row->setSelectedId(roles[1].first);
            column->addWidget(row);
        }
        backdrop.show();
        QVERIFY(ui.shoot(&backdrop, "role_tags"));
    }

    void placeholders() {
        Backdrop backdrop(QSize(1000, 600));
        auto *row = new QHBoxLayout(&backdrop);
        row->addWidget(new BasicSettingsSkeleton(&backdrop), 1);
        row->addWidget(new PermissionGroupSkeleton(&backdrop), 2);
        backdrop.show();
        QVERIFY(ui.shoot(&backdrop, "settings_placeholders"));
        Backdrop roles(QSize(1000, 600));
        auto *layout = new QVBoxLayout(&roles);
        layout->addWidget(new PermissionSettingsSkeleton(&roles));
        roles.show();
        QVERIFY(ui.shoot(&roles, "roles_placeholder"));
    }
};

KIVO_TEST(TestRoleSettingsGallery)
#include "test_role_settings_gallery.moc"
