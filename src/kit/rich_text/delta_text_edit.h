#pragma once

#include "utils/delta/delta_text_styles.h"

#include <QImage>
#include <QJsonValue>
#include <QTextEdit>
#include <functional>

namespace kivo {

// The editing area of the rich-text editors: Delta-preserving copy and paste (plain text from
// elsewhere), Shift+Enter as Enter, the quote bar painted beside quoted lines, and optionally
// pasted pictures, which become "image" embeds.
class DeltaTextEdit : public QTextEdit {
public:
    // Stores a pasted picture and returns the address to embed; empty when it could not.
    using PicturePasteHandler = std::function<QString(const QImage &)>;

    DeltaTextEdit(const DeltaTextStyles *styles, QWidget *parent);

    void setPicturePasteHandler(PicturePasteHandler handler) { m_pastePicture = std::move(handler); }

    // Sets (a defined value) or removes (undefined) a formatting attribute: a line attribute on
    // the lines the cursor touches, a text attribute on the selection or, without a selection,
    // on what is typed next.
    void applyAttribute(const QString &key, const QJsonValue &value);
    // The attribute's value at the cursor; undefined when it is not set.
    QJsonValue attributeAt(const QString &key) const;
    static bool isLineAttribute(const QString &key);

    // The theme's text font (15 px), colour and placeholder colour.
    void applyTextTheme();

    // Inserts an embed at the end of the selection; the cursor goes after it.
    void insertEmbed(const QString &key, const QJsonValue &value);

protected:
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    const DeltaTextStyles *m_styles;
    PicturePasteHandler m_pastePicture;
};

} // namespace kivo
