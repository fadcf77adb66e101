#pragma once

#include "models/channel/channel_info.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QGridLayout;
class QVBoxLayout;

namespace kivo {

class AppTextField;
class ColorPresetItem;
class ImageLoader;
class RichTextEditor;
class ServerPictureTile;

// The basic settings' "服务器基本设置" form: the server's name, icon, cover, introduction and card colours.
class BasicSettingsCardForm : public QWidget {
public:
    struct Callbacks {
        std::function<void()> pickIcon;
        std::function<void()> pickCover;
        std::function<void(const QString &presetId)> chooseColor;
    };

    BasicSettingsCardForm(ImageLoader &images, Callbacks callbacks, QWidget *parent);

    AppTextField *nameField() const { return m_name; }
    QWidget *iconTile() const;
    QWidget *coverTile() const;
    RichTextEditor *introductionEditor() const { return m_intro; }
    QList<ColorPresetItem *> swatches() const { return m_swatches; }

    void setIcon(const QString &address);
    void setCover(const QString &address);
    // A new editor for a stored introduction, as after a load, a save or a reset; gives the editor's own
    // form of the text.
    QString showIntroduction(const QString &json, std::function<void(const QString &)> onChanged);
    // The swatches of the server's presets, the chosen one ringed.
    void showSwatches(const QList<ColorPreset> &presets, const std::optional<QString> &chosen);
    void ringSwatch(const std::optional<QString> &presetId);

private:
    Callbacks m_callbacks;
    AppTextField *m_name = nullptr;
    ServerPictureTile *m_iconTile = nullptr;
    ServerPictureTile *m_coverTile = nullptr;
    QVBoxLayout *m_introHolder = nullptr;
    RichTextEditor *m_intro = nullptr;
    QGridLayout *m_swatchGrid = nullptr;
    QList<ColorPresetItem *> m_swatches;
    QStringList m_swatchIds;
};

} // namespace kivo
