#include "ui/whole_client/server_text_check.h"

#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <QWidget>

namespace kivo::test {

namespace {

const QChar kEllipsis(0x2026);
constexpr int kShortestCutProbe = 3; // a cut probe that keeps less than "<b>" tells nothing

// Whether `text` holds one of the probes, whole or cut off by an elision at its end.
bool holdsProbe(const QString &text, const QStringList &probes) {
    for (const QString &probe : probes) {
        if (probe.isEmpty())
            continue;
        if (text.contains(probe))
            return true;
        for (qsizetype at = text.indexOf(kEllipsis); at >= 0; at = text.indexOf(kEllipsis, at + 1)) {
            const QString before = text.left(at);
            for (qsizetype kept = qMin<qsizetype>(probe.size() - 1, before.size()); kept >= kShortestCutProbe; --kept)
                if (before.endsWith(probe.left(kept)))
                    return true;
        }
    }
    return false;
}

bool rendersRich(const QLabel *label) {
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

QString describe(const QWidget *widget, const QString &what, const QString &text) {
    return QStringLiteral("%1 \"%2\" %3: %4")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), what, text);
}

} // namespace

QStringList richServerTexts(QWidget *root, const QStringList &probes) {
    QStringList found;
    if (!root)
        return found;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *widget : std::as_const(widgets)) {
        if (const auto *label = qobject_cast<QLabel *>(widget);
            label && rendersRich(label) && holdsProbe(label->text(), probes))
            found.append(describe(widget, QStringLiteral("text"), label->text()));
        const QString tip = widget->toolTip();
        if (Qt::mightBeRichText(tip) && holdsProbe(tip, probes))
            found.append(describe(widget, QStringLiteral("tooltip"), tip));
    }
    return found;
}

bool expectNoRichServerText(QWidget *root, const QStringList &probes, const QString &where) {
    const QStringList found = richServerTexts(root, probes);
    if (found.isEmpty())
        return true;
    const QString message = (where.isEmpty() ? QString() : where + QStringLiteral(": ")) +
                            QStringLiteral("server text drawn as markup: ") + found.join(QStringLiteral(" | "));
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    return false;
}

QStringList plainLabelsShowing(QWidget *root, const QString &text) {
    QStringList found;
    if (!root)
        return found;
    for (const QLabel *label : root->findChildren<QLabel *>())
        if (!rendersRich(label) && label->text().contains(text))
            found.append(label->text());
    return found;
}

} // namespace kivo::test
