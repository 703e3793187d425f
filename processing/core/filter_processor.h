#pragma once

// The processor that lets through only the hit, event and location sets that its
// filter passes; parametric, status, label and date-time sets and the end of a
// section pass unchanged, so parametric data always reach the sinks. It can be
// bypassed, and its settings are a binary block, the payload of the filter entries
// (.kfl) of the settings library.
//
// Processor block (little-endian): a 256-byte header (tag "TDtFilter" zero-padded to
// 16 bytes, version u16 = 256, header size u16 = 256, total size i32, ID i32,
// ServerID i32 (-1 for none), ByPass u8, 223 zero bytes), the comment as a
// THugeComment block, then the filter block.
//
// List block: a 256-byte header (tag "TDtFilterList", version u16 = 256, header
// size u16 = 256, total size i32, number of processors u16, 230 zero bytes), then
// the processor blocks in list order.

#include "processing/core/control_sub_list.h"
#include "processing/core/data_processor.h"
#include "processing/core/filter.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace korvex {

class TFilterProcessor;

// The sub-list of filter processors, numbered "Fl1", "Fl2", ... in the tree.
// Load makes new, unconnected processors and appends them; they belong to the list
// until a server takes them (SetDataServer), and the list frees the others when it
// is cleared by the next Load or destroyed.
class TFilterProcessorList : public TControlSubList {
public:
    static constexpr int HeaderSize = 256;
    static constexpr uint16_t Version = 256;

    TFilterProcessorList();
    ~TFilterProcessorList() override;
    TFilterProcessorList(const TFilterProcessorList&) = delete;
    TFilterProcessorList& operator=(const TFilterProcessorList&) = delete;

    // 0-based; nullptr outside 0..Count-1 or for a control of another class.
    TFilterProcessor* GetFilterProcessor(int Index) const;

    int32_t TotalSize() const;
    // Shows "Error in TFilterProcessorList.Save" and answers False when the bytes
    // written differ from TotalSize.
    bool Save(TFile& AFile) const;
    // Empties the list and reads the processors; a version up to 256 is read. A
    // processor that fails to load is freed and the result is False.
    bool Load(TFile& AFile);

private:
    void FreeLoaded();

    // The processors Load made; freed unless a server took them meanwhile.
    std::vector<TDataControlRef> FLoaded;
};

class TFilterProcessor : public TDataProcessor {
public:
    static constexpr int HeaderSize = 256;
    static constexpr uint16_t Version = 256;

    // The settings dialog; the window library sets it (see fm_filter_processor.h).
    using TPropertiesDialog = std::function<bool(TFilterProcessor& Processor)>;
    static void SetPropertiesDialog(TPropertiesDialog ADialog);

    TFilterProcessor();

    TFilter& Filter() { return *FFilter; }
    const TFilter& Filter() const { return *FFilter; }

    // TDataProcessor::Assign, then the filter; nothing for nullptr.
    void Assign(const TFilterProcessor* Source);

    void GetWarnings(TMsgList& LvWarnings) override;
    void OnHitData(TDataSetGeneric* ASet) override;
    void OnEventData(TDataSetGeneric* ASet) override;
    void OnLocationData(TDataSetGeneric* ASet) override;
    // Binds the filter to this processor (values come from its basic data, variable
    // conditions take the variables' current values), then the server's reset.
    bool Reset() override;
    // Only without clients.
    bool CanDelete() const override;
    // Runs the settings dialog; on OK notifies nmModified and nmResetRequired.
    bool EditProperties(TDataControl* CalledBy, int APageIndex) override;
    // "Fl<n>" with the server part; in "[" "]" when bypassed, shown self only and
    // the server chain is activated.
    QString TreeIDCaption(TIDVisible IDVisible, bool IncludeCaption) const override;
    int GetImageIndex() const override;
    bool CanDuplicate() const override { return true; }
    TDataControl* Duplicate() override;
    // A condition on an attribute of calibration, grading or cluster results.
    bool HasListingCriticalConditions() const override;
    QString ClassName() const override { return QStringLiteral("TFilterProcessor"); }

    int32_t TotalSize() const override;
    // Shows "Error in TFilterProcessor.Save" and answers False when the bytes
    // written differ from TotalSize.
    bool Save(TFile& AFile) const override;
    // Takes ID, ServerID and ByPass from a valid header, then the comment and the
    // filter; keeps what was read before a failure. Does not bind the filter: the
    // owner resets the chain afterwards.
    bool Load(TFile& AFile) override;

private:
    // The set goes on to the clients of its kind when bypassed or passed.
    bool Passes(TDataSetGeneric* ASet) const { return FByPass || FFilter->Pass(ASet); }

    std::unique_ptr<TFilter> FFilter;
};

// Reads the filter entry (.kfl) AFileName of the settings library and gives its
// settings (comment, ByPass and filter) to AProcessor; the processor's ID, server
// and connections stay. Answers an empty text on success; otherwise the reason,
// and AProcessor is left unchanged. The owner resets the chain afterwards.
QString LoadFilterLibraryEntry(const QString& AFileName, TFilterProcessor& AProcessor);

} // namespace korvex
