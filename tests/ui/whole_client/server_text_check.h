#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace kivo::test {

// Server data shown as markup. `probes` are texts of markup that a test put on the server (names, titles,
// codes); each of them must show as the text it is wherever the client shows it.
//
// richServerTexts walks `root` and every widget below it, shown or not, and lists each label whose text and
// each tooltip that holds a probe (whole, or cut by an elision) and that Qt would render as rich text: a
// QLabel in Qt::RichText, or in Qt::AutoText with a text that Qt::mightBeRichText takes for markup; a tooltip
// (of any widget, buttons included) that Qt::mightBeRichText takes for markup. Buttons draw their own text as
// plain text, so only their tooltips count. Each entry names the widget's class, its object name and the text.
QStringList richServerTexts(QWidget *root, const QStringList &probes);

// The same as a check for a Qt Test function: records a failure that lists what richServerTexts found
// (`where` says which screen) and answers false, so the caller can stop: `if (!expectNoRichServerText(...)) return;`
bool expectNoRichServerText(QWidget *root, const QStringList &probes, const QString &where = {});

// The texts of labels under `root` that show `text` as it is (plain): for a test to see the literal text.
QStringList plainLabelsShowing(QWidget *root, const QString &text);

} // namespace kivo::test
