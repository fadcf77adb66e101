#include "widgets/dialogs/dialog_actions.h"

#include "widgets/form/app_button.h"
#include "widgets/form/text_button.h"

#include <QHBoxLayout>

namespace kivo {

AppButton *DialogActions::confirmButton(const QString &text, const QString &busyText, std::function<void()> onPressed,
                                        QWidget *parent) {
    AppButtonOptions options;
    options.text = text;
    options.loadingText = busyText;
    options.onPressed = std::move(onPressed);
    options.height = 36;
    options.padding = QMargins(20, 0, 20, 0);
    options.borderRadius = 6;
    options.spinnerSize = 16;
    options.spinnerStroke = 2;
    options.spinnerGap = 8;
    options.inertBackgroundOpacity = 0.6;
    options.inertForegroundOpacity = 0.8;
    auto *button = new AppButton(std::move(options), parent);
    button->setObjectName(QStringLiteral("dialogConfirm"));
    return button;
}

QHBoxLayout *DialogActions::row(TextButton *cancel, AppButton *confirm) {
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    if (cancel)
        row->addWidget(cancel);
    row->addWidget(confirm);
    return row;
}

} // namespace kivo
