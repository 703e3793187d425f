#pragma once

// The base of the messagers: a hidden messaging window (an endpoint of
// platform/ipc) whose messages 1025 to 1174 go to the object's handlers.

#include "lib/online/messager_types.h"
#include "lib/online/window_entry.h"
#include "platform/ipc/ipc_endpoint.h"

#include <atomic>
#include <memory>

namespace korvex {

class TMessager {
public:
    TMessager();
    virtual ~TMessager();
    TMessager(const TMessager&) = delete;
    TMessager& operator=(const TMessager&) = delete;

    // The own window; 0 when the private messaging folder could not be made.
    HWND WindowHandle() const;

    // Stored only; nobody looks at it.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    TMessagerID ID() const { return FMessagerID; }

protected:
    void SetWinID(int64_t Value);
    void SetMessagerID(TMessagerID Value) { FMessagerID = Value; }
    // Handlers of the messages 1025 to 1174, by number. The base answers the ping;
    // every other number gets the default reply 0.
    virtual int64_t HandleMessage(const ipc::TMessage& Message);
    // From the destructor of a derived class on: incoming messages get the
    // default reply, so no handler runs on a half-destroyed object.
    void StopHandling() { FHandling = false; }

private:
    int64_t WndProc(const ipc::TMessage& Message);

    std::unique_ptr<ipc::TEndpoint> FWindow;
    bool FEnabled = true;
    TMessagerID FMessagerID = mid_Undefined;
    std::atomic<bool> FHandling{true};
};

} // namespace korvex
