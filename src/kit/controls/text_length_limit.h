#pragma once

class QPlainTextEdit;

namespace kivo {

// Makes `field` refuse what would take it past `maxLength` UTF-16 units, as a line edit's maximum length does:
// typing at the limit changes nothing and leaves the caret where it was; a paste or an input-method commit keeps
// as much of its own text as fits. Text already in the field is never cut to make room.
void limitTextLength(QPlainTextEdit *field, int maxLength);

} // namespace kivo
