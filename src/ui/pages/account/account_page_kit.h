#pragma once

#include <QString>

class QLabel;
class QScrollArea;
class QWidget;

namespace kivo::account_kit {

// Pieces the account pages share, painted from the current theme.
QLabel *pageTitle(const QString &text, QWidget *parent);
QLabel *fieldLabel(const QString &text, QWidget *parent);
QLabel *secondaryLabel(const QString &text, int pixelSize, QWidget *parent);
// A one-pixel line in the divider colour; vertical when asked.
QWidget *dividerLine(QWidget *parent, bool vertical = false);
// A frameless, see-through scroll area around a new form widget (returned through `form`), so a page
// taller than the settings panel scrolls instead of being cut off.
QScrollArea *scrollingForm(QWidget *parent, QWidget **form);

} // namespace kivo::account_kit
