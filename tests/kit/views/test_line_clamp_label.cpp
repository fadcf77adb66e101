#include "test_registry.h"

#include "views/line_clamp_label.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QTest>

using namespace kivo;

// A text wrapped to its width in at most a number of lines, the last cut with an ellipsis, inside a layout that
// gives it less room than the whole text wants.
class TestLineClampLabel : public QObject {
    Q_OBJECT

    static constexpr int kWidth = 200;

private slots:
    void clampsToItsLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("cut");
        const QString long_ = QStringLiteral("这是一段很长的整合包介绍，它讲述了这个整合包的玩法、内容与特色，"
                                             "还有更多的文字用来把它撑到超过两行的长度，好让末尾被省略。");
        QTest::newRow("short text, one line") << QStringLiteral("第一行介绍") << 2 << 1 << false;
        QTest::newRow("long text, two lines") << long_ << 2 << 2 << true;
        QTest::newRow("long text, one line") << long_ << 1 << 1 << true;
        QTest::newRow("long text, room for all") << long_ << 20 << -1 << false;
        QTest::newRow("one word wider than the label") << QStringLiteral("a").repeated(200) << 2 << 2 << true;
    }
    void clampsToItsLines() {
        QFETCH(QString, text);
        QFETCH(int, maxLines);
        QFETCH(int, lines);
        QFETCH(bool, cut);
        QWidget holder;
        auto *row = new QHBoxLayout(&holder);
        row->setContentsMargins(0, 0, 0, 0);
        auto *label = new LineClampLabel(text, maxLines);
        row->addWidget(label);
        holder.resize(kWidth, 400);
        holder.show();
        QTRY_COMPARE(label->width(), kWidth);

        const QStringList shown = label->text().split(QLatin1Char('\n'));
        if (lines > 0)
            QCOMPARE(shown.size(), lines);
        else
            QVERIFY(shown.size() > 2 && shown.size() < maxLines);
        QCOMPARE(shown.last().endsWith(QChar(0x2026)), cut);
        const QFontMetrics metrics(label->font());
        for (const QString &line : shown)
            QVERIFY2(metrics.horizontalAdvance(line) <= kWidth, qPrintable(line));
        if (!cut)
            QCOMPARE(shown.join(QString()), text);
        // Every line shown is seen: the layout gives the label the height of its lines.
        QVERIFY(label->height() >= shown.size() * metrics.lineSpacing());
        QCOMPARE(label->fullText(), text);
    }

    // A label as wide as its text while its row has room shows the whole text: the width it asks for is never
    // rounded below the text's fractional advance.
    void showsWholeTextItHasRoomFor_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        const QStringList texts{QStringLiteral("abc"), QStringLiteral("Team S6 group"), QStringLiteral("Il1 WW ffi ."),
                                QStringLiteral("周末开黑群 Team"), QStringLiteral("a")};
        for (const QString &text : texts)
            for (const int size : {13, 15, 16})
                for (const bool bold : {false, true})
                    QTest::addRow("%s, %dpx%s", qPrintable(text), size, bold ? ", bold" : "") << text << size << bold;
    }
    void showsWholeTextItHasRoomFor() {
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QWidget holder;
        auto *row = new QHBoxLayout(&holder);
        row->setContentsMargins(0, 0, 0, 0);
        auto *label = new LineClampLabel(text, 1);
        QFont font = label->font();
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        label->setFont(font);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        row->addWidget(label);
        row->addStretch(1);
        holder.resize(700, 60);
        holder.show();
        QTRY_COMPARE(label->width(), qMax(label->minimumWidth(), label->sizeHint().width()));
        QCOMPARE(label->text(), text);
    }

    // Growing wider brings back text that was cut; a new text is clamped at once.
    void followsItsWidthAndText() {
        const QString text = QStringLiteral("宽").repeated(40);
        QWidget holder;
        auto *row = new QHBoxLayout(&holder);
        row->setContentsMargins(0, 0, 0, 0);
        auto *label = new LineClampLabel(text, 2);
        row->addWidget(label);
        holder.resize(kWidth, 200);
        holder.show();
        QTRY_VERIFY(label->text().endsWith(QChar(0x2026)));
        holder.resize(QFontMetrics(label->font()).horizontalAdvance(text) * 2, 200);
        QTRY_COMPARE(label->text(), text);
        label->setFullText(text.repeated(6));
        QVERIFY(label->text().endsWith(QChar(0x2026)));
    }
};

KIVO_TEST(TestLineClampLabel)
#include "test_line_clamp_label.moc"
