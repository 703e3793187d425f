#pragma once

// The folder an output is written in, opened once. Every step of putting a
// file there (the look at the old file, the temporary file, the rename, a
// later reopen of the finished file) happens relative to this one
// descriptor, so that somebody who swaps the folder's name for a link between
// two steps cannot make the output land in another folder.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <sys/stat.h>

namespace korvex {

class TOutputFolder {
public:
    // Opens the folder of FileName (its path part; the current folder for a
    // bare name). A link in the folder's path is followed at this open only.
    // nullptr with Error set when there is no file name (EISDIR for a name
    // that ends in "/", "." or "..", ENOENT for an empty one) or the folder
    // cannot be opened (the system's reason).
    static std::shared_ptr<const TOutputFolder> Open(const QString& FileName, int& Error);

    ~TOutputFolder();
    TOutputFolder(const TOutputFolder&) = delete;
    TOutputFolder& operator=(const TOutputFolder&) = delete;

    // The folder's descriptor (O_PATH), for the *at system calls.
    int Handle() const { return FHandle; }
    // The file's name in the folder (its last path part).
    const QByteArray& Name() const { return FName; }
    // The file name as the caller gave it.
    const QString& FileName() const { return FFileName; }

private:
    TOutputFolder(int AHandle, const QByteArray& AName, const QString& AFileName);

    int FHandle;
    QByteArray FName;
    QString FFileName;
};

// Whether Name in the folder Folder (a descriptor), not followed when it is a
// link, is the file Own describes (the same device and inode).
bool FolderHolds(int Folder, const QByteArray& Name, const struct stat& Own);

// The steps of writing an output, for tests that change the folder between
// them: the hook is called with the step about to be taken and the output's
// file name.
enum class TOutputStep {
    Probe,           // the look at the old file (the folder is open)
    CreateTemporary, // the new file under a temporary name
    Rename,          // the new file takes the name
};
using TOutputStepHook = std::function<void(TOutputStep Step, const QString& FileName)>;

// Sets the hook (an empty one removes it). For tests.
void SetOutputStepHook(TOutputStepHook Hook);
// Calls the hook, when one is set.
void OutputStep(TOutputStep Step, const QString& FileName);

} // namespace korvex
