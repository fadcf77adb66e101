#pragma once

#include <QString>

class QWidget;

namespace kivo {

class ApiService;

// Opens the agreement of `key` in the HTML dialog over `context`; the dialog reads it through `api`.
void openAgreement(QWidget *context, ApiService &api, const QString &key);

} // namespace kivo
