#include "diagram/styles/graph_style.h"

namespace korvex {

void TGraphStyle::Assign(const TGraphStyle* Source) {
    if (!Source)
        return;
    FDotStyle = Source->FDotStyle;
    FBarStyle = Source->FBarStyle;
    FLineTool = Source->FLineTool;
    FSymbTool = Source->FSymbTool;
    FSections = Source->FSections;
    FSecScale = Source->FSecScale;
}

TGraphStyle* TGraphStyleList::AddGraphStyle() {
    FItems.push_back(std::make_unique<TGraphStyle>());
    return FItems.back().get();
}

void TGraphStyleList::SetCount(int ACount) {
    ACount = std::max(0, ACount);
    while (Count() > ACount)
        FItems.pop_back();
    while (Count() < ACount)
        AddGraphStyle();
}

void TGraphStyleList::CopyFrom(const TGraphStyleList& AGraphStyles) {
    if (&AGraphStyles == this)
        return;
    SetCount(AGraphStyles.Count());
    for (int i = 0; i < Count(); ++i)
        FItems[size_t(i)]->Assign(AGraphStyles.FItems[size_t(i)].get());
}

TGraphStyle* TGraphStyleList::Style(int i) {
    if (i <= 0)
        return nullptr;
    while (Count() < i)
        AddGraphStyle();
    return FItems[size_t(i - 1)].get();
}

void TGraphStyleList::SetStyle(int i, const TGraphStyle& AStyle) {
    if (TGraphStyle* style = Style(i))
        style->Assign(&AStyle);
}

} // namespace korvex
