#include "processing/filteredit/editor/attr_popup.h"

#include "lib/dataflow/tree/data_control.h"
#include "lib/model/attributes/attribute_texts.h"

#include <QCoreApplication>
#include <QMenu>

#include <vector>

namespace korvex {

namespace {

// A separator line inside a group.
constexpr int kSep = -1;

struct TAttrGroup {
    std::vector<int> Entries; // attributes and kSep
};

void AddRange(std::vector<int>& AList, TAttributeID AFirst, TAttributeID ALast) {
    for (int a = AFirst; a <= ALast; ++a)
        AList.push_back(a);
}

// The entries of the menu's groups, in the order of the group captions
// (AttrGroupCaptions); the groups captioned "-" are separator lines.
const std::vector<TAttrGroup>& AttrGroups() {
    static const std::vector<TAttrGroup> groups = [] {
        std::vector<TAttrGroup> g(15);
        g[0].Entries = {A_Channel, A_Hits,   A_Counts,  A_AmpdB,   A_AmpuV,   A_Energy,
                        A_Rise,    A_Dur,    A_RiseXdB, A_DurXdB,  A_Thr,     A_RMSSig,
                        A_TRIndex, A_NoTRAI, A_CascHit, A_CascCnt, A_CascEny, A_Freq};
        std::vector<int>& pax = g[1].Entries;
        AddRange(pax, A_Param0, A_Param7);
        pax.insert(pax.end(), {kSep, A_ParamAll, kSep});
        AddRange(pax, A_PaxEu0, A_PaxEu7);
        pax.insert(pax.end(),
                   {kSep, A_PCTA, A_PCTD, A_PCTE, kSep, A_LoadSlope, A_Pulsing, A_PaxStatus});
        g[2].Entries = {A_RMSStat,  A_ENYS,     A_TRASIndex, A_Label,     A_DSetNo,
                        kSep,       A_day,      A_TimeH,     A_TimeS,     A_TimeHHMMSS,
                        A_TimeHHMM, A_TimeMMSS, A_TimeMS,    A_TimeMSUSNS};
        g[3].Entries = {A_IFreq};
        std::vector<int>& ev = g[5].Entries;
        ev = {A_Events, A_SigsEvnt, kSep};
        AddRange(ev, A_1HitC, A_7HitC);
        ev.insert(ev.end(), {kSep, A_DT1X, A_dT1L});
        AddRange(ev, A_dT1_2, A_dT1_7);
        ev.insert(ev.end(), {kSep, A_E1_2, A_A1_2});
        std::vector<int>& loc = g[6].Entries;
        loc = {A_LocEvents, A_LCSet,     A_Lucy,    A_LRank, A_Loops,  kSep,         A_LocX,
               A_LocY,      A_LocZ,      A_LocL,    A_LocB,  A_LocR,   A_SensorDist, A_LocProt,
               kSep,        A_LocMDRL3D, A_RankL3D, kSep,    A_DistxHC};
        AddRange(loc, A_Dist1HC, A_Dist7HC);
        g[7].Entries = {A_GradeHist, A_GradeMaxHist, A_GradeSev, A_GradeValue, kSep, A_GradeCount};
        g[8].Entries = {A_ClsID, A_ClsMembers};
        g[9].Entries = {A_PolyGrpA, A_PolyGrpB, A_PolyGrpC, A_PolyGrpD};
        g[11].Entries = {A_MultiPk,  A_ROvlap,    A_FlagSat,     A_BufFull,  A_XdBnotOK,
                         A_CalHit,   A_CalSender, A_CalReceiver, A_Timeout,  A_AfterTMod,
                         A_DToShort, A_ExtCasc,   A_FEFltRatio,  A_ListFlags};
        std::vector<int>& tr = g[12].Entries;
        tr = {A_CenterOfGravity, A_FreqMaxAmp, A_ZeroCrossings, A_Class};
        AddRange(tr, A_FFT5, A_FFT16);
        AddRange(g[14].Entries, A_User01, A_User63);
        return g;
    }();
    return groups;
}

void ExecMenu(QMenu& Menu, const QPoint& At) {
    Menu.exec(At);
}

TAttrPopup::TShowMenu& ShowMenu() {
    static TAttrPopup::TShowMenu show = &ExecMenu;
    return show;
}

} // namespace

TAttrPopup::TAttrPopup() = default;

TAttrPopup::~TAttrPopup() = default;

void TAttrPopup::SetShowMenu(TShowMenu AShow) {
    ShowMenu() = AShow ? std::move(AShow) : TShowMenu(&ExecMenu);
}

QMenu* TAttrPopup::PopupMenu() {
    if (!FPopupMenu)
        BuildMenu();
    return FPopupMenu.get();
}

bool TAttrPopup::Execute(TDataControl* DataControl, int X, int Y) {
    FAttrClicked = A_none;
    FDataControl = DataControl;
    QMenu* menu = PopupMenu();
    ShowMenu()(*menu, QPoint(X, Y));
    QCoreApplication::processEvents();
    return FAttrClicked != A_none;
}

QAction* TAttrPopup::AddAttrItem(QMenu* Group, TAttributeID Attr) {
    const QString name = FDataControl ? FDataControl->GetAttrStr(Attr) : GetAttrStr(Attr);
    const QString desc =
        FDataControl ? FDataControl->GetAttrDescStr(Attr) : GetAttrDescription(Attr);
    QAction* item = Group->addAction(name + QLatin1Char('\t') + desc);
    item->setCheckable(FAttrsSelected.Has(Attr));
    item->setChecked(FAttrsSelected.Has(Attr));
    const bool enabled = FAttrsEnabled.Has(Attr) && !FAttrsDisabled.Has(Attr);
    item->setEnabled(enabled);
    item->setVisible(enabled);
    item->setData(int(Attr));
    QObject::connect(item, &QAction::triggered, [this, Attr] { ItemClick(Attr); });
    return item;
}

void TAttrPopup::BuildMenu() {
    FPopupMenu = std::make_unique<QMenu>();
    FPopupMenu->setSeparatorsCollapsible(false);
    const QStringList& captions = AttrGroupCaptions();
    const std::vector<TAttrGroup>& groups = AttrGroups();
    std::vector<QMenu*> enabledGroups;
    for (size_t g = 0; g < groups.size() && g < size_t(captions.size()); ++g) {
        const QString& caption = captions[qsizetype(g)];
        if (caption == QLatin1String("-")) {
            FPopupMenu->addSeparator()->setEnabled(false);
            continue;
        }
        QMenu* group = FPopupMenu->addMenu(caption);
        group->setSeparatorsCollapsible(false);
        bool anyEnabled = false;
        for (int entry : groups[g].Entries) {
            if (entry == kSep)
                group->addSeparator()->setEnabled(false);
            else
                anyEnabled = AddAttrItem(group, TAttributeID(entry))->isEnabled() || anyEnabled;
        }
        group->menuAction()->setEnabled(anyEnabled);
        if (anyEnabled)
            enabledGroups.push_back(group);
    }
    if (enabledGroups.size() != 1)
        return;
    // One group only: its entries become the menu.
    QMenu* only = enabledGroups.front();
    const QList<QAction*> entries = only->actions();
    for (QAction* top : FPopupMenu->actions())
        if (top != only->menuAction())
            FPopupMenu->removeAction(top);
    for (QAction* entry : entries) {
        only->removeAction(entry);
        entry->setParent(FPopupMenu.get());
        FPopupMenu->addAction(entry);
    }
    FPopupMenu->removeAction(only->menuAction());
    delete only;
}

void TAttrPopup::ItemClick(TAttributeID Attr) {
    FAttrClicked = Attr;
    if (FOnAttrClicked)
        FOnAttrClicked(Attr);
}

} // namespace korvex
