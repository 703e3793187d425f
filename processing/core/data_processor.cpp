#include "processing/core/data_processor.h"

#include "lib/text/blocks/huge_comment.h"
#include "platform/dialogs/messages/message_service.h"

#include <vector>

namespace korvex {

namespace {

void NotImplemented(const char* AOperation) {
    dialogs::MessageDlg(QStringLiteral("TDataProcessor.%1 not implemented on this level.")
                            .arg(QLatin1String(AOperation)),
                        dialogs::TMsgDlgType::mtError, {dialogs::TMsgDlgBtn::mbOK});
}

} // namespace

void TDataProcessor::SetByPass(bool Value) {
    FByPass = Value && FCanByPass;
}

int32_t TDataProcessor::TotalSize() const {
    NotImplemented("TotalSize");
    return 0;
}

bool TDataProcessor::Load(TFile&) {
    NotImplemented("Load");
    return false;
}

bool TDataProcessor::Save(TFile&) const {
    NotImplemented("Save");
    return false;
}

void TDataProcessor::Assign(const TDataProcessor* Source) {
    if (!Source || Source == this)
        return;
    SetEnabled(Source->Enabled());
    FByPass = Source->FByPass;
    Comment().Assign(Source->Comment());
    UserTexts() = Source->UserTexts();
}

TDataControl* TDataProcessor::DuplicateClients(TDataServer* TargetServer,
                                               const TDuplicateCallback& Callback) {
    TDataControl* copy = Duplicate();
    if (!copy)
        return nullptr;
    copy->SetDataServer(TargetServer);
    auto* copyServer = dynamic_cast<TDataServer*>(copy);
    // The callback may move a sink to the copy, which changes this client list:
    // walk a snapshot of it.
    std::vector<TDataControl*> clients;
    for (int i = 0; i < ClientCount(); ++i)
        clients.push_back(GetDataClient(i));
    for (TDataControl* client : clients) {
        if (auto* processor = dynamic_cast<TDataProcessor*>(client))
            processor->DuplicateClients(copyServer, Callback);
        else if (Callback)
            Callback(copy, client);
    }
    return copy;
}

QString TDataProcessor::TreeIDCaption(TIDVisible IDVisible, bool IncludeCaption) const {
    return TDataServer::TreeIDCaption(IDVisible, IncludeCaption);
}

} // namespace korvex
