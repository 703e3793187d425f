#pragma once

// A data server that is itself the client of another server: the node between a
// data source and the sinks. It adds the bypass switch, the binary persistence slots
// that concrete processors fill, copying of settings and the duplication of a
// processor together with the processors below it.

#include "lib/dataflow/tree/data_server.h"

#include <cstdint>
#include <functional>

namespace korvex {

class TFile;

class TDataProcessor : public TDataServer {
public:
    // Called by DuplicateClients for every client that is not a processor, with the
    // copy under which it belongs.
    using TDuplicateCallback = std::function<void(TDataControl* NewServer, TDataControl* Client)>;

    TDataProcessor() = default;

    bool CanByPass() const { return FCanByPass; }
    bool ByPass() const { return FByPass; }
    // ByPass := Value and CanByPass.
    virtual void SetByPass(bool Value);
    // The processor's binary block; the base shows an error box and answers 0/False.
    virtual int32_t TotalSize() const;
    virtual bool Load(TFile& AFile);
    virtual bool Save(TFile& AFile) const;

    bool AllowEditProp() const { return FAllowEditProp; }
    void SetAllowEditProp(bool AValue) { FAllowEditProp = AValue; }

    // Enabled, the stored ByPass flag, the comment and the user texts; nothing for
    // nullptr. Concrete processors call it first and then copy their own settings.
    void Assign(const TDataProcessor* Source);
    // A copy of this processor connected to TargetServer, with copies of the
    // processors below it; the other clients go to Callback. A processor that cannot
    // be duplicated (Duplicate answers nullptr) is skipped with its subtree, and the
    // result is then nullptr.
    TDataControl* DuplicateClients(TDataServer* TargetServer, const TDuplicateCallback& Callback);

    bool IsProcessor() const override { return true; }
    QString TreeIDCaption(TIDVisible IDVisible, bool IncludeCaption) const override;

protected:
    bool FCanByPass = false;
    bool FByPass = false;
};

} // namespace korvex
