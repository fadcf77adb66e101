#include "cloud_server/widgets/agreement_link.h"

#include "api/sys/sys_agreement_api.h"
#include "dialogs/html_content_dialog.h"

namespace kivo {

void openAgreement(QWidget *context, ApiService &api, const QString &key) {
    // The client lives as long as the dialog that reads through it.
    auto *client = new SysAgreementApi(api);
    auto *dialog = new HtmlContentDialog(context, key, std::nullopt, std::nullopt, client);
    QObject::connect(dialog, &QObject::destroyed, [client] { delete client; });
    dialog->open();
}

} // namespace kivo
