#include "lib/ui/parts/widgets/bit_btn_resource.h"

#include "lib/ui/parts/widgets/hdc_tools.h"

#include <QIcon>

#include <array>

namespace korvex {

QString BitBtnStyleResource(int Style) {
    static const std::array<const char*, 13> kNames = {"",
                                                       "bmpglBtnHelp",
                                                       "bmpglBtnInfo",
                                                       "bmpglBtnPlus",
                                                       "bmpglBtnMinus",
                                                       "bmpglBtnPrint",
                                                       "bmpglBtnReport",
                                                       "bmpglBtnCopy",
                                                       "bmpglBtnPaste",
                                                       "bmpglBtnSave",
                                                       "bmpglBtnOpen",
                                                       "bmpglBtnNotepad",
                                                       "bmpglBtnDelete"};
    if (Style < 0 || Style >= int(kNames.size()))
        return {};
    return QString::fromLatin1(kNames[size_t(Style)]);
}

TBitBtnResource::TBitBtnResource(QWidget* AOwner) : QPushButton(AOwner) {
    setFixedHeight(25);
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void TBitBtnResource::Click() {
    Q_EMIT OnClick();
}

void TBitBtnResource::SetBitBtnStyle(TBitBtnStyle Style) {
    if (Style == FBitBtnStyle)
        return;
    FBitBtnStyle = Style;
    LoadGlyph(BitBtnStyleResource(Style));
}

void TBitBtnResource::SetResourceName(const QString& Name) {
    FResourceName = Name;
    LoadGlyph(Name);
}

int TBitBtnResource::GlyphWidth() const {
    return icon().isNull() ? 0 : iconSize().width();
}

void TBitBtnResource::LoadGlyph(const QString& Name) {
    const QPixmap bitmap = ResourceBitmap(Name);
    if (bitmap.isNull() || bitmap.width() < 2) {
        setIcon(QIcon());
        return;
    }
    // Left half: the normal glyph; right half: the disabled one.
    const int half = bitmap.width() / 2;
    QIcon icon;
    icon.addPixmap(bitmap.copy(0, 0, half, bitmap.height()), QIcon::Normal);
    icon.addPixmap(bitmap.copy(half, 0, half, bitmap.height()), QIcon::Disabled);
    setIcon(icon);
    setIconSize(QSize(half, bitmap.height()));
}

} // namespace korvex
