#pragma once

// A complex control that holds other custom-drawn controls: it stacks them by
// their alignment on the screen and on every print target, and shows or
// hides its tools after a focus change has completed.

#include "diagram/complex/complex_control.h"

namespace korvex {

class TControlContainer : public TComplexControl {
public:
    explicit TControlContainer(QWidget* AOwner = nullptr);

    bool ToolsOnEnter() const { return FToolsOnEnter; }
    // A container with tools on entry is a tab stop.
    void SetToolsOnEnter(bool Value);
    bool ToolsVisible() const { return FToolsVisible; }
    void SetToolsVisible(bool Value);

    virtual bool CanShowTools() { return true; }
    virtual bool CanHideTools() { return true; }
    virtual void ShowTools() { FToolsVisible = true; }
    virtual void HideTools() { FToolsVisible = false; }

    // Lays the aligned children out on the screen (the platform's alignment).
    void AlignControls();

protected:
    void DoPrint(const QRect& AOutRect) override;
    bool event(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    bool FToolsOnEnter = false;
    bool FToolsVisible = false;
};

} // namespace korvex
