#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

namespace kivo {

class PopupOverlay;
class PopupOverlayController;

// The panel in which a role's colour is chosen: one colour ("单色") or a two-colour gradient ("渐变色"),
// each from 20 presets or a free picker, plus the theme's default text colour for one colour. It owns
// no role: it reports each choice through colorChanged, and the owner hands the role's colour back
// with setColor.
class ColorSelector : public QWidget {
    Q_OBJECT
public:
    ColorSelector(QString roleColor, QString roleColorType, QWidget *parent = nullptr);

    // The owner's colour; nothing happens when neither value changed.
    void setColor(const QString &roleColor, const QString &roleColorType);

    QString roleColor() const { return m_roleColor; }
    QString roleColorType() const { return m_roleColorType; }
    // The type whose controls are shown: "single", or anything else for the gradient controls.
    QString selectedColorType() const { return m_selectedType; }
    bool showsSingleControls() const;
    QColor pickerColor() const { return m_pickerColor; }
    QColor startGradientColor() const { return m_start; }
    QColor endGradientColor() const { return m_end; }

    // Whether a colour text is one of the shown type's presets.
    bool isPresetColor(const QString &text) const;
    // A gradient colour that is none of the gradient presets.
    bool isCurrentGradientSelected() const;
    // The preset of the shown type marked as chosen, or -1.
    int markedPreset() const;
    bool isDefaultMarked() const;
    // The custom swatch (or the gradient pill) is filled with the current colour and marked.
    bool isCustomMarked() const;

    // The choices the controls make, each reported through colorChanged.
    void chooseType(const QString &type);
    void chooseDefault();
    void choosePreset(int index);
    void pickSingle(const QColor &color);
    void pickGradientStart(const QColor &color);
    void pickGradientEnd(const QColor &color);

    QWidget *typeButton(const QString &type) const;
    QWidget *presetButton(int index) const; // of the shown type
    QWidget *defaultSwatch() const { return m_defaultSwatch; }
    PopupOverlay *singlePicker() const { return m_singlePicker; }
    PopupOverlay *startPicker() const { return m_startPicker; }
    PopupOverlay *endPicker() const { return m_endPicker; }

signals:
    void colorChanged(const QString &roleColor, const QString &roleColorType);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void takeColor();
    void refresh();
    QWidget *pickerContent(const QColor &from, void (ColorSelector::*pick)(const QColor &));

    QString m_roleColor;
    QString m_roleColorType;
    QString m_selectedType;
    QColor m_pickerColor;
    QColor m_start;
    QColor m_end;

    QWidget *m_singleButton = nullptr;
    QWidget *m_gradientButton = nullptr;
    QWidget *m_singleControls = nullptr;
    QWidget *m_gradientControls = nullptr;
    QWidget *m_defaultSwatch = nullptr;
    QWidget *m_customSwatch = nullptr;
    QWidget *m_divider = nullptr;
    PopupOverlay *m_singlePicker = nullptr;
    PopupOverlay *m_startPicker = nullptr;
    PopupOverlay *m_endPicker = nullptr;
    QWidget *m_singleGrid = nullptr;
    QWidget *m_gradientGrid = nullptr;
    QList<QWidget *> m_singlePresets;
    QList<QWidget *> m_gradientPresets;
};

} // namespace kivo
