#include "dialogs/dialog_actions.h"

#include "controls/app_button.h"
#include "controls/text_button.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"

#include <QHBoxLayout>

namespace kivo {

int DialogActions::bodyWidth() { return tokens::sizes().dialogBodyWidth; }

AppButton *DialogActions::confirmButton(const QString &text, const QString &busyText, std::function<void()> onPressed,
                                        QWidget *parent) {
    AppButtonOptions options;
    options.text = text;
    options.loadingText = busyText;
    options.onPressed = std::move(onPressed);
    const ControlSizes &sizes = tokens::sizes();
    options.height = sizes.dialogButtonHeight;
    options.padding = QMargins(tokens::spacing().xl, 0, tokens::spacing().xl, 0);
    options.borderRadius = int(tokens::radius().medium);
    options.spinnerSize = sizes.spinnerSmall;
    options.spinnerStroke = sizes.spinnerStroke;
    options.spinnerGap = tokens::spacing().s;
    options.inertBackgroundOpacity = 0.6;
    options.inertForegroundOpacity = 0.8;
    auto *button = new AppButton(std::move(options), parent);
    button->setObjectName(QStringLiteral("dialogConfirm"));
    return button;
}

QHBoxLayout *DialogActions::row(TextButton *cancel, AppButton *confirm) {
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, tokens::spacing().s, 0, 0);
    row->setSpacing(tokens::spacing().s);
    row->addStretch(1);
    if (cancel)
        row->addWidget(cancel);
    row->addWidget(confirm);
    return row;
}

} // namespace kivo
