#pragma once

// The word processor as the reports and the configuration reader drive it:
// a session that is started and closed, whose visibility and screen updating
// are switched, and that holds the open documents. Documents are made from a
// template, opened (read-only or not), saved under a name, closed without
// saving, or presented to the user: saved and opened with the desktop's program.
//
// The switches change nothing on screen; they are kept and journalled so that
// the callers' order of operations can be checked. A session is driven by one
// thread at a time. The pictures placed in its documents are encoded on the
// threads of the session's picture encoder, which its documents share.

#include "platform/wordproc/picture_encoder.h"
#include "platform/wordproc/word_document.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace korvex {

class TWordSession {
public:
    TWordSession() = default;
    TWordSession(const TWordSession&) = delete;
    TWordSession& operator=(const TWordSession&) = delete;

    // True; a running session is closed first.
    bool StartWord(bool ForceNewInstance);
    // Closes every document without saving; true.
    bool CloseWord();
    bool Connected() const { return FConnected; }

    void SetVisible(bool Value);
    bool Visible() const { return FVisible; }
    void EnableUpdate(bool Value);
    bool ScreenUpdating() const { return FScreenUpdating; }
    // "Start", "Start new", "Close", "Visible=0", "Visible=1", "Update=0",
    // "Update=1", "Add <template>", "Open <file>", "CloseDocument <name>",
    // "Present <file>", in the order called.
    const QStringList& Journal() const { return FJournal; }

    // A new, unnamed document with the template's content; nullptr when not
    // connected. Raises EWordError when the template cannot be read.
    TWordDocument* AddDocument(const QString& Template);
    // Raises EWordError when the file cannot be read; a Word 97-2003 document
    // is converted when LibreOffice is installed, else refused. nullptr when
    // not connected.
    TWordDocument* OpenDocument(const QString& FileName, bool ReadOnly, bool Visible);
    // With Close the document is closed without saving; without it, it stays
    // open in the session. Document becomes nullptr either way.
    void DestroyDocument(TWordDocument*& Document, bool Close);
    // The document opened or added last that is still open, or nullptr.
    TWordDocument* ActiveDocument() const;
    int DocumentCount() const { return int(FDocuments.size()); }

    // Saves the document as FileName and opens it with the desktop's program
    // (the shell launcher); answers the launcher's code (above 32 is success).
    // Raises EWordError when it cannot be saved.
    int Present(TWordDocument& Document, const QString& FileName);
    // The program's writer of files, by which Present saves (without one,
    // Present raises EWordError).
    void SetFileWriter(TFileWriter Writer) { FFileWriter = std::move(Writer); }

private:
    TWordDocument* Keep(std::unique_ptr<TWordDocument> Document);

    bool FConnected = false;
    bool FVisible = false;
    bool FScreenUpdating = true;
    QStringList FJournal;
    TFileWriter FFileWriter;
    // Shared with the documents (and whoever encodes pictures for them).
    std::shared_ptr<TPictureEncoder> FEncoder = std::make_shared<TPictureEncoder>();
    std::vector<std::unique_ptr<TWordDocument>> FDocuments;
};

} // namespace korvex
