#include "processing/core/filter_processor.h"

#include "lib/dataflow/ui/tree_picture_index.h"
#include "lib/files/file.h"
#include "lib/files/saved_size_check.h"
#include "lib/model/fields/msg_list.h"
#include "lib/text/blocks/block_header.h"
#include "lib/text/blocks/huge_comment.h"
#include "platform/dialogs/messages/message_service.h"
#include "platform/rtl/binary.h"
#include "report/library/files/library_file.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace korvex {

namespace {

constexpr char kProcessorTag[] = "TDtFilter";
constexpr char kListTag[] = "TDtFilterList";

TFilterProcessor::TPropertiesDialog& PropertiesDialog() {
    static TFilterProcessor::TPropertiesDialog dialog;
    return dialog;
}

// A save that wrote another size than announced is a programming fault of a block:
// the box names the class, and the save counts as failed.
bool CheckSavedSize(const TFile& AFile, int64_t AStart, int32_t ATotalSize, bool AWritten,
                    const char* AClass) {
    if (AWritten && AFile.FilePos() - AStart != ATotalSize)
        dialogs::MessageDlg(QStringLiteral("Error in %1.Save").arg(QLatin1String(AClass)),
                            dialogs::TMsgDlgType::mtError, {dialogs::TMsgDlgBtn::mbOK});
    return SavedSizeMatches(AFile, AStart, ATotalSize, AWritten);
}

bool IsListingCritical(TAttributeID A) {
    switch (A) {
    case A_CalHit:
    case A_CalReceiver:
    case A_GradeHist:
    case A_GradeSev:
    case A_GradeValue:
    case A_GradeCount:
    case A_ClsID:
    case A_ClsMembers:
    case A_GradeMaxHist:
        return true;
    default:
        return false;
    }
}

} // namespace

// --- TFilterProcessor ---

void TFilterProcessor::SetPropertiesDialog(TPropertiesDialog ADialog) {
    PropertiesDialog() = std::move(ADialog);
}

TFilterProcessor::TFilterProcessor() : FFilter(std::make_unique<TFilter>()) {
    FCanByPass = true;
    FByPass = false;
    FControlType = dctFilter;
    Comment().SetCaption(QStringLiteral("Filter Processor"));
}

void TFilterProcessor::Assign(const TFilterProcessor* Source) {
    if (!Source || Source == this)
        return;
    TDataProcessor::Assign(Source);
    FFilter->Assign(*Source->FFilter);
}

TDataControl* TFilterProcessor::Duplicate() {
    auto* copy = New<TFilterProcessor>();
    copy->Assign(this);
    copy->SetAllowEditProp(AllowEditProp());
    return copy;
}

void TFilterProcessor::GetWarnings(TMsgList& LvWarnings) {
    TDataProcessor::GetWarnings(LvWarnings);
    if (Enabled() && ByPass())
        LvWarnings.AddMsg(QStringLiteral("Filter ") + TreeIDCaption(idvFull, false) +
                              QStringLiteral(": Filter Bypass enabled."),
                          this, 0, 0, msWarning);
}

void TFilterProcessor::OnHitData(TDataSetGeneric* ASet) {
    if (Passes(ASet))
        TDataProcessor::OnHitData(ASet);
}

void TFilterProcessor::OnEventData(TDataSetGeneric* ASet) {
    if (Passes(ASet))
        TDataProcessor::OnEventData(ASet);
}

void TFilterProcessor::OnLocationData(TDataSetGeneric* ASet) {
    if (Passes(ASet))
        TDataProcessor::OnLocationData(ASet);
}

bool TFilterProcessor::Reset() {
    FFilter->Reset(this);
    return TDataProcessor::Reset();
}

bool TFilterProcessor::CanDelete() const {
    return ClientCount() == 0;
}

bool TFilterProcessor::EditProperties(TDataControl*, int) {
    const TPropertiesDialog& dialog = PropertiesDialog();
    if (!dialog || !dialog(*this))
        return false;
    NotifyModified({nmModified, nmResetRequired});
    return true;
}

QString TFilterProcessor::TreeIDCaption(TIDVisible IDVisible, bool IncludeCaption) const {
    QString text;
    TControlSubList::ClassTreeIDCaption<TFilterProcessorList>(const_cast<TFilterProcessor*>(this),
                                                              IDVisible, text, IncludeCaption);
    if (ByPass() && IDVisible == idvSelfOnly && ServerActivated())
        text = QLatin1Char('[') + text + QLatin1Char(']');
    return text;
}

int TFilterProcessor::GetImageIndex() const {
    return tpDP_Filter;
}

bool TFilterProcessor::HasListingCriticalConditions() const {
    for (int p = 1; p <= FFilter->Count(); ++p) {
        const TFilterPass* pass = FFilter->GetPass(p);
        for (int c = 1; c <= pass->Count(); ++c)
            if (IsListingCritical(pass->GetCondition(c)->Attribute()))
                return true;
    }
    return false;
}

int32_t TFilterProcessor::TotalSize() const {
    return HeaderSize + Comment().TotalSize() + FFilter->TotalSize();
}

bool TFilterProcessor::Save(TFile& AFile) const {
    const int64_t start = AFile.FilePos();
    rtl::TByteWriter header;
    WriteBlockHeader(header, kProcessorTag, Version, HeaderSize, TotalSize());
    header.I32(ID());
    header.I32(DataServer() ? DataServer()->ID() : -1);
    header.U8(FByPass ? 1 : 0);
    header.PadTo(HeaderSize);
    bool ok = AFile.WriteBytes(header.Data());
    ok = ok && Comment().Save(AFile);
    ok = ok && FFilter->Save(AFile);
    return CheckSavedSize(AFile, start, TotalSize(), ok, "TFilterProcessor");
}

bool TFilterProcessor::Load(TFile& AFile) {
    std::vector<uint8_t> header(HeaderSize);
    if (!AFile.Read(header.data(), HeaderSize))
        return false;
    rtl::TByteReader r(header);
    if (!ReadBlockHeader(r, kProcessorTag, Version, HeaderSize))
        return false;
    SetID(r.I32());
    SetServerID(r.I32());
    SetByPass(r.U8() != 0);
    return Comment().Load(AFile) && FFilter->Load(AFile);
}

// --- TFilterProcessorList ---

TFilterProcessorList::TFilterProcessorList()
    : TControlSubList(ControlClassOf<TFilterProcessor>(), QStringLiteral("Fl")) {}

TFilterProcessorList::~TFilterProcessorList() {
    FreeLoaded();
}

void TFilterProcessorList::FreeLoaded() {
    for (const TDataControlRef& ref : FLoaded) {
        TDataControl* control = ref.Get();
        if (control && !control->DataServer())
            TDataControl::Free(control);
    }
    FLoaded.clear();
}

TFilterProcessor* TFilterProcessorList::GetFilterProcessor(int Index) const {
    if (Index < 0 || Index >= Count())
        return nullptr;
    return dynamic_cast<TFilterProcessor*>(GetItem(Index));
}

int32_t TFilterProcessorList::TotalSize() const {
    int32_t result = HeaderSize;
    for (int i = 0; i < Count(); ++i)
        if (const TFilterProcessor* p = GetFilterProcessor(i))
            result += p->TotalSize();
    return result;
}

bool TFilterProcessorList::Save(TFile& AFile) const {
    const int64_t start = AFile.FilePos();
    std::vector<const TFilterProcessor*> processors;
    for (int i = 0; i < Count(); ++i)
        if (const TFilterProcessor* p = GetFilterProcessor(i))
            processors.push_back(p);
    rtl::TByteWriter header;
    WriteBlockHeader(header, kListTag, Version, HeaderSize, TotalSize());
    header.U16(uint16_t(processors.size()));
    header.PadTo(HeaderSize);
    bool ok = AFile.WriteBytes(header.Data());
    for (const TFilterProcessor* p : processors) {
        if (!ok)
            break;
        ok = p->Save(AFile);
    }
    return CheckSavedSize(AFile, start, TotalSize(), ok, "TFilterProcessorList");
}

bool TFilterProcessorList::Load(TFile& AFile) {
    Clear();
    FreeLoaded();
    std::vector<uint8_t> header(HeaderSize);
    if (!AFile.Read(header.data(), HeaderSize))
        return false;
    rtl::TByteReader r(header);
    char ident[kBlockIdentSize + 1] = {};
    r.Bytes(ident, kBlockIdentSize);
    const uint16_t version = r.U16();
    const uint16_t headerSize = r.U16();
    r.I32();
    const int count = r.U16();
    if (r.Failed() || std::strcmp(ident, kListTag) != 0 || version > Version ||
        headerSize != HeaderSize)
        return false;
    for (int i = 0; i < count; ++i) {
        TOwnedControl<TFilterProcessor> processor = MakeControl<TFilterProcessor>();
        if (!processor->Load(AFile))
            return false; // freed by its owner
        FLoaded.emplace_back(processor.get());
        Add(processor.release());
    }
    return true;
}

// --- library entries ---

QString LoadFilterLibraryEntry(const QString& AFileName, TFilterProcessor& AProcessor) {
    const QString shown = QDir::toNativeSeparators(AFileName);
    if (!QFileInfo(AFileName).isFile())
        return QStringLiteral("The filter entry \"%1\" does not exist.").arg(shown);
    TLibraryFile entry(rKFL, AFileName);
    if (!entry.ReadHeader(true))
        return QStringLiteral("The file \"%1\" is not a filter entry of the settings library.")
            .arg(shown);
    // Read into a processor of its own, so that a broken payload changes nothing.
    TOwnedControl<TFilterProcessor> loaded = MakeControl<TFilterProcessor>();
    if (!entry.Load([&](TFile& AFile) { return loaded->Load(AFile); }))
        return QStringLiteral("The filter settings in \"%1\" could not be read.").arg(shown);
    AProcessor.Comment().Assign(loaded->Comment());
    AProcessor.SetByPass(loaded->ByPass());
    AProcessor.Filter().Assign(loaded->Filter());
    return QString();
}

} // namespace korvex
