#pragma once

// A messaging window (endpoint) found on the desktop, and the search for one by
// its "KorvexWinID" property.

#include "lib/online/messager_types.h"
#include "platform/ipc/ipc_endpoint.h"

#include <QString>

#include <memory>

namespace korvex {

using HWND = ipc::THandle;

class TWindowEntry {
public:
    // With CallCaption the caption is the window's text (at most 256 characters).
    TWindowEntry(TMessagerID AID, HWND AHandle, bool CallCaption);
    virtual ~TWindowEntry() = default;

    // A new entry of the same identity, handle and caption.
    virtual std::unique_ptr<TWindowEntry> Duplicate() const;
    virtual void Assign(const TWindowEntry& Source);

    // True when the window answers the ping (1030) with 1026.
    bool Ping() const;
    // True when the window answers "connect now" (1028) with 1026.
    bool SelfConnect() const;

    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value) { FCaption = Value; }
    HWND Handle() const { return FHandle; }
    void SetHandle(HWND Value) { FHandle = Value; }
    TMessagerID ID() const { return FMessagerID; }
    void SetID(TMessagerID Value) { FMessagerID = Value; }
    bool IsNew() const { return FIsNew; }
    void SetIsNew(bool Value) { FIsNew = Value; }

private:
    HWND FHandle = 0;
    TMessagerID FMessagerID = mid_Undefined;
    QString FCaption;
    bool FIsNew = true;
};

// The first window (in handle order) whose "KorvexWinID" equals AID; 0 when none.
HWND FindWindowByPropID(int64_t AID);

} // namespace korvex
