#pragma once

// What a server hands to a diagram of its data: paint hooks that run before or
// after the diagram paints, click hooks that are asked whether a click hit one of
// the server's own objects, and information objects asked for by code. A hook keeps
// a reference to the server that made it and does nothing once that server has been
// freed, so a diagram may keep its lists while the tree changes.

#include "lib/dataflow/tree/data_control.h"

#include <functional>
#include <utility>
#include <vector>

namespace korvex {

class TDiagram2D;
class TDiagram3D;
struct TMouseClickInfo;

template <typename TSignature> class TServerHook;

template <typename R, typename... Args> class TServerHook<R(Args...)> {
public:
    using TProc = std::function<R(Args...)>;

    TServerHook(const TDataControl& AOwner, TProc AProc)
        : FOwner(AOwner.Ref()), FProc(std::move(AProc)) {}

    // The server that made the hook; nullptr once it has been freed.
    TDataControl* Owner() const { return FOwner.Get(); }
    bool Alive() const { return !FOwner.Expired() && bool(FProc); }
    // Runs the hook while its server lives; otherwise nothing runs and the result is
    // R() (false for a click hook).
    R operator()(Args... AArgs) const {
        if (!Alive())
            return R();
        return FProc(std::forward<Args>(AArgs)...);
    }

private:
    TDataControlRef FOwner;
    TProc FProc;
};

using TPaintHook2D = TServerHook<void(TDiagram2D& Sender)>;
using TPaintHook3D = TServerHook<void(TDiagram3D& Sender)>;
// True when the click hit one of the server's objects; the hook fills Info.
using TClickHook2D = TServerHook<bool(TDiagram2D& Sender, TMouseClickInfo& Info)>;
using TClickHook3D = TServerHook<bool(TDiagram3D& Sender, TMouseClickInfo& Info)>;

using TPaintHookList2D = std::vector<TPaintHook2D>;
using TPaintHookList3D = std::vector<TPaintHook3D>;
using TClickHookList2D = std::vector<TClickHook2D>;
using TClickHookList3D = std::vector<TClickHook3D>;

// The base of the information objects of GetPrivateInformation.
class TPrivateInformation {
public:
    virtual ~TPrivateInformation() = default;
};

} // namespace korvex
