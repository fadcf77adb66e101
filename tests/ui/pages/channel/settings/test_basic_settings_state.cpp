#include "test_registry.h"

#include "pages/channel/settings/basic_settings_state.h"

#include <QTest>

using namespace kivo;

namespace {

ChannelInfo storedCard() {
    ChannelInfo info;
    info.name = QStringLiteral("柯沃");
    info.icon = QStringLiteral("/img/icon.png");
    info.background = QStringLiteral("/img/cover.png");
    info.introduce = QStringLiteral("stored");
    info.backgroundColorId = QStringLiteral("p1");
    info.colorPresets = {{QStringLiteral("p1"), {QStringLiteral("FF000000")}, QString()},
                         {QStringLiteral("p2"), {QStringLiteral("FF11998E")}, QString()}};
    return info;
}

} // namespace

// The save bar shows while the card differs from the stored one. The introduction editor reports the
// stored text in its own form whenever the cursor moves: that form counts as the stored text, not as an edit.
class TestBasicSettingsState : public QObject {
    Q_OBJECT

private slots:
    void changedCard_data() {
        QTest::addColumn<QStringList>("steps"); // "intro:<json>", "color:<id>", "icon:<path>", "reset"
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("introduce"); // the record's, as the preview shows it
        QTest::newRow("the editor's own form of the stored text")
            << QStringList{"intro:editor-form"} << false << "stored";
        QTest::newRow("an edit") << QStringList{"intro:edited"} << true << "edited";
        QTest::newRow("an edit undone in the editor")
            << QStringList{"intro:edited", "intro:editor-form"} << false << "stored";
        QTest::newRow("reset puts every part back")
            << QStringList{"intro:edited", "color:p2", "icon:/img/new.png", "reset"} << false << "stored";
        QTest::newRow("a colour that is no preset changes nothing") << QStringList{"color:p9"} << false << "stored";
    }
    void changedCard() {
        QFETCH(QStringList, steps);
        QFETCH(bool, changed);
        QFETCH(QString, introduce);
        BasicSettingsState state;
        state.takeLoaded(storedCard(), {});
        state.setIntroBaseline(QStringLiteral("editor-form"));
        for (const QString &step : steps) {
            const QString value = step.section(QLatin1Char(':'), 1);
            if (step.startsWith(QLatin1String("intro:")))
                state.takeIntro(value);
            else if (step.startsWith(QLatin1String("color:")))
                state.chooseColor(value);
            else if (step.startsWith(QLatin1String("icon:")))
                state.takeIcon(QStringLiteral("http://127.0.0.1:9/new.png"), value);
            else if (step == QLatin1String("reset"))
                state.reset();
            state.updateChanged(QStringLiteral("柯沃"));
        }
        QCOMPARE(state.isChanged(), changed);
        QCOMPARE(state.record()->introduce, std::optional<QString>(introduce));
    }

    // What a save sent is the new reference: the same card no longer counts as changed, and reset keeps it.
    void aSavedCardIsTheNewReference() {
        BasicSettingsState state;
        state.takeLoaded(storedCard(), {});
        state.setIntroBaseline(QStringLiteral("editor-form"));
        state.takeIntro(QStringLiteral("edited"));
        state.chooseColor(QStringLiteral("p2"));
        QVERIFY(state.updateChanged(QStringLiteral("新名字")));
        state.markSaved(QStringLiteral("新名字"), state.currentIcon(), state.currentCover(), state.currentIntro(),
                        state.colorId());
        QVERIFY(state.updateChanged(QStringLiteral("新名字")));
        QVERIFY(!state.isChanged());
        state.reset();
        QCOMPARE(state.record()->introduce, std::optional<QString>(QStringLiteral("edited")));
        QCOMPARE(state.colorId(), std::optional<QString>(QStringLiteral("p2")));
    }
};

KIVO_TEST(TestBasicSettingsState)
#include "test_basic_settings_state.moc"
