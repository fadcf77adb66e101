#pragma once

#include <QWidget>

namespace kivo {

class OverlayDialog;

// The redeem-code page. For now its title row with the close button; the redeem form and the
// record table follow with the store area.
class CDKPage : public QWidget {
    Q_OBJECT
public:
    explicit CDKPage(QWidget *parent = nullptr);

    static constexpr int kMaxDialogWidth = 880;
};

// The dialog frame that shows CDKPage: a card at most 880 pixels wide, 24 pixels from the window's
// edges, on a transparent barrier that a tap closes.
OverlayDialog *showCdkDialog(QWidget *context);

} // namespace kivo
