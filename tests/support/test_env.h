#pragma once

#include <QByteArray>
#include <QString>

class QImage;
class QWidget;

namespace korvex::test {

// The temporary folder that this test program uses as HOME; the XDG folders lie
// below it. Created by the shared test main before any test runs.
QString TestHome();

// A fresh, empty folder below TestHome() for one test (named after the running test).
QString FreshDir();

// The folder where window tests save what they render, for a reviewer to look at.
QString TestOutputDir();

// Saves an image as PNG under TestOutputDir() and returns its path.
QString SaveTestImage(const QImage& image, const QString& name);

// Renders a widget (shown or not) and saves it as PNG under TestOutputDir().
QString SaveWidgetImage(QWidget& widget, const QString& name);

// Writes ABytes over the file APath from its start, in place and without
// cutting it, as a copy with dd's conv=notrunc does: what lies behind them
// stays. False when the file cannot be opened or written.
bool WriteOverInPlace(const QString& APath, const QByteArray& ABytes);

// For the child of a fork in a test run as root: becomes user 65534, keeping
// only the right to pass folder permissions (to reach the test's folders).
// 0 when done; 3 when the user id could not be changed, 4 when the right
// could not be kept (the exit statuses the callers use).
int BecomeAnotherUser();

} // namespace korvex::test
