#include "pages/game/room/game_path_dialog.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/dialog_title_row.h"
#include "pages/game/rooms/room_form.h"
#include "services/game/game_path_service.h"
#include "style/app_style.h"
#include "theme/theme_helper.h"
#include "toasts/toaster.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kivo {

namespace {
constexpr int kGamePathDialogWidth = 500;
constexpr int kLabelWidth = 80;
constexpr int kArgumentLines = 2;

std::optional<QString> pickProgram(QWidget *parent) {
    const QString path = QFileDialog::getOpenFileName(parent, QStringLiteral("选择游戏程序"), QString(),
                                                      QStringLiteral("游戏程序 (*.exe)"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QLabel *caption(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setFixedWidth(kLabelWidth);
    return label;
}
} // namespace

GamePathDialog::GamePathDialog(QWidget *context, GameRoomInfo room, GamePathService &paths, Toaster &toasts)
    : OverlayDialog(context), m_room(std::move(room)), m_paths(paths), m_toasts(toasts), m_picker(pickProgram) {
    setPanelShape(8, false);
    QWidget *card = panel();
    card->setFixedWidth(kGamePathDialogWidth);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(20);
    column->addWidget(
        new DialogTitleRow(QStringLiteral("游戏路径设置"), QStringLiteral("folder_open"), std::nullopt, card));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->addWidget(caption(QStringLiteral("游戏路径:"), card), 0, 0);
    m_path = new AppTextField(QStringLiteral("请选择游戏程序(*.exe)"), card);
    m_path->setObjectName(QStringLiteral("gamePath"));
    m_path->setReadOnly(true);
    grid->addWidget(m_path, 0, 1);
    AppButtonOptions choose;
    choose.text = QStringLiteral("选择");
    choose.icon = QStringLiteral("folder_open");
    choose.height = 36;
    choose.padding = QMargins(12, 4, 12, 4);
    choose.onPressed = [this] { selectExePath(); };
    m_choose = new AppButton(choose, card);
    grid->addWidget(m_choose, 0, 2);
    m_pathError = new QLabel(card);
    QFont small = m_pathError->font();
    small.setPixelSize(12);
    m_pathError->setFont(small);
    AppStyle::setTextRole(m_pathError, AppStyle::TextRole::error);
    m_pathError->hide();
    grid->addWidget(m_pathError, 1, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("附加参数:"), card), 2, 0);
    m_args = new QPlainTextEdit(card);
    m_args->setObjectName(QStringLiteral("gameArgs"));
    m_args->setPlaceholderText(QStringLiteral("可选，游戏启动时的附加命令行参数，多个参数用空格分隔"));
    m_args->setTabChangesFocus(true);
    m_args->setFixedHeight(m_args->fontMetrics().lineSpacing() * kArgumentLines +
                           2 * (m_args->frameWidth() + int(m_args->document()->documentMargin())));
    grid->addWidget(m_args, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    m_cancel = RoomForm::cancelButton(card);
    m_cancel->setOnPressed([this] { close(); });
    m_save = RoomForm::primaryButton(QStringLiteral("保存"), QStringLiteral("保存中"), card);
    m_save->setOnPressed([this] { save(); });
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    if (const auto settings = m_paths.getGamePathSettings(m_room.gameId)) {
        m_path->setText(settings->exePath);
        if (settings->args)
            m_args->setPlainText(*settings->args);
    }
}

QString GamePathDialog::pathError() const { return m_pathError->isHidden() ? QString() : m_pathError->text(); }

void GamePathDialog::selectExePath() {
    if (const auto path = m_picker(this))
        m_path->setText(*path);
}

void GamePathDialog::setSaving(bool saving) {
    m_saving = saving;
    m_save->setLoading(saving);
    m_cancel->setButtonDisabled(saving);
}

void GamePathDialog::save() {
    if (m_saving)
        return;
    const QString path = m_path->text().trimmed();
    const bool blank = path.isEmpty();
    m_pathError->setText(blank ? QStringLiteral("请选择游戏程序") : QString());
    m_pathError->setVisible(blank);
    AppStyle::setFieldError(m_path, blank);
    if (blank)
        return;
    // Stays marked as saving when it closes.
    setSaving(true);
    const QString args = m_args->toPlainText().trimmed();
    try {
        m_paths.saveGamePathSettings(m_room.gameId, path, args.isEmpty() ? std::nullopt : std::optional<QString>(args));
    } catch (const std::exception &error) {
        setSaving(false);
        ConfirmDialogOptions options;
        options.icon = QStringLiteral("error");
        options.iconColor = ThemeHelper::errorColor();
        options.showCancel = false;
        showConfirmDialog(this, QStringLiteral("错误"), QString::fromUtf8(error.what()), std::move(options));
        return;
    }
    m_toasts.showSuccess(QStringLiteral("游戏路径设置已保存"));
    close(true);
}

QCoro::Task<std::optional<bool>> showGamePathDialog(QWidget *context, GameRoomInfo room, GamePathService *paths,
                                                    Toaster *toasts) {
    auto *dialog = new GamePathDialog(context, std::move(room), *paths, *toasts);
    dialog->open();
    auto closing = dialog->result();
    const QVariant result = co_await closing;
    if (result.typeId() == QMetaType::Bool && result.toBool())
        co_return true;
    co_return std::nullopt;
}

} // namespace kivo
