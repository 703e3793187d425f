#pragma once

// Stores a window's normal position, size and maximised state per user below
// the application key: key "Position-<ID>", values "Maximized", "Left", "Top",
// "Width" and "Height".

#include <QRect>
#include <QString>

class QWidget;

namespace korvex {

// The key of a window's position below the application key: "Position" for
// an empty ID, else "Position-" + ID; an ID holding backslashes names a
// sub-path in front of "Position" ("Dialogs\Print" -> "Dialogs\Position-Print"),
// without a leading application title ("<title>\Dialogs\Print" gives the same).
QString PositionKeyName(const QString& ID, const QString& ApplicationTitle);

// R shifted into Desktop: moved right and down when it starts before the
// desktop, then left and up when it ends beyond it (a window larger than the
// desktop ends at the desktop's right and bottom edges). The size is kept.
QRect ShiftIntoDesktop(const QRect& R, const QRect& Desktop);

// A window of FormSize centred on a screen of ScreenSize when no position is
// stored, one pixel wider than before.
QRect CenteredFormRect(const QSize& ScreenSize, const QSize& FormSize);

class TPositionSaver {
public:
    explicit TPositionSaver(const QString& AID) : FID(AID) {}

    const QString& ID() const { return FID; }

    // Writes the window's normal rectangle and its maximised state; without
    // write access the warning of ShowRegistryAccessWarning is shown.
    void SaveToRegistry(const QWidget& AForm) const;
    // Applies a stored position (shifted into the desktop) or centres the
    // window on the primary screen; a stored "Maximized" sets the state.
    void LoadFromRegistry(QWidget& AForm) const;

private:
    QString FID;
};

void LoadFormPosition(QWidget& Form, const QString& ID);
void SaveFormPosition(const QWidget& Form, const QString& ID);

// Shown at most once per program run: the user has no write right on the
// registry branch.
void ShowRegistryAccessWarning();
// True once the warning was shown in this run.
bool RegistryAccessWarningShown();

} // namespace korvex
