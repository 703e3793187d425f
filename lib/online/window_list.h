#pragma once

// An owning list of window entries.

#include "lib/online/window_entry.h"

#include <memory>
#include <vector>

namespace korvex {

class TWindowList {
public:
    TWindowList() = default;
    ~TWindowList() { Clear(); }
    TWindowList(const TWindowList&) = delete;
    TWindowList& operator=(const TWindowList&) = delete;

    // Frees the entries, the last first.
    void Clear();
    // Frees and removes the entry when it is in the list.
    void RemoveEntry(const TWindowEntry* Entry);
    // Appends a new entry with the window's caption.
    TWindowEntry* AddEntry(TMessagerID AID, HWND AHandle);
    // Appends a duplicate.
    TWindowEntry* AddAssign(const TWindowEntry& AEntry);
    // The first entry of the window, or nullptr.
    TWindowEntry* FindWindow(HWND AHandle) const;
    // The first entry with exactly this caption (case-sensitive), or nullptr.
    TWindowEntry* FindWindowCaption(const QString& ACaption) const;
    // Removes the entry of the window; true when there was one.
    bool DeleteHandle(HWND AHandle);

    int Count() const { return int(FItems.size()); }
    // 1-based; nullptr out of range.
    TWindowEntry* Items(int Index) const;

private:
    std::vector<std::unique_ptr<TWindowEntry>> FItems;
};

// The list the unit keeps from start-up to program end (main thread).
TWindowList& WindowList();

} // namespace korvex
