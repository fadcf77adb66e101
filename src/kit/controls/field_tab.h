#pragma once

namespace kivo {

// Tab and Shift+Tab leave every multi-line text field, as they leave a one-line field, instead of typing a tab
// character: no field of the client holds code. Idempotent; call once QApplication exists.
void installFieldTab();

} // namespace kivo
