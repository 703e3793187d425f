#include "platform/wordproc/word_session.h"

#include "platform/shell/desktop/launcher.h"
#include "platform/wordproc/office_converter.h"
#include "platform/wordproc/word_error.h"

#include <QFile>
#include <QTemporaryDir>

namespace korvex {

namespace {

QString Flag(bool Value) {
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}

// Reads a package; a legacy .doc is converted into a temporary .docx first
// when LibreOffice is there to do it.
TDocxPackage ReadPackage(const QString& FileName) {
    try {
        return TDocxPackage::FromFile(FileName);
    } catch (const EWordError& error) {
        if (error.Kind() != EWordError::TKind::LegacyFormat || !TOfficeConverter::Available()) {
            throw;
        }
    }
    QTemporaryDir folder;
    if (!folder.isValid()) {
        throw EWordError(
            QStringLiteral("\"%1\" cannot be converted: no temporary folder.").arg(FileName));
    }
    // A conversion that fails leaves a .doc that cannot be read: the reader
    // gets the converter's message as a legacy-format fault.
    try {
        return TDocxPackage::FromFile(
            TOfficeConverter::Convert(FileName, QStringLiteral("docx"), folder.path()));
    } catch (const EWordError& error) {
        throw EWordError(error.Message(), EWordError::TKind::LegacyFormat);
    }
}

} // namespace

bool TWordSession::StartWord(bool ForceNewInstance) {
    if (FConnected) {
        CloseWord();
    }
    FConnected = true;
    FJournal.append(ForceNewInstance ? QStringLiteral("Start new") : QStringLiteral("Start"));
    SetVisible(true);
    return true;
}

bool TWordSession::CloseWord() {
    if (!FConnected) {
        return true;
    }
    FDocuments.clear();
    FConnected = false;
    FJournal.append(QStringLiteral("Close"));
    return true;
}

void TWordSession::SetVisible(bool Value) {
    if (FConnected) {
        FVisible = Value;
        FJournal.append(QStringLiteral("Visible=") + Flag(Value));
    }
}

void TWordSession::EnableUpdate(bool Value) {
    if (FConnected) {
        FScreenUpdating = Value;
        FJournal.append(QStringLiteral("Update=") + Flag(Value));
    }
}

TWordDocument* TWordSession::Keep(std::unique_ptr<TWordDocument> Document) {
    Document->SetPictureEncoder(FEncoder);
    FDocuments.push_back(std::move(Document));
    return FDocuments.back().get();
}

TWordDocument* TWordSession::AddDocument(const QString& Template) {
    if (!FConnected) {
        return nullptr;
    }
    FJournal.append(QStringLiteral("Add ") + Template);
    return Keep(std::make_unique<TWordDocument>(ReadPackage(Template)));
}

TWordDocument* TWordSession::OpenDocument(const QString& FileName, bool ReadOnly, bool Visible) {
    if (!FConnected) {
        return nullptr;
    }
    Q_UNUSED(Visible); // every document of the session is as visible as the session
    FJournal.append(QStringLiteral("Open ") + FileName);
    return Keep(std::make_unique<TWordDocument>(ReadPackage(FileName), FileName, ReadOnly));
}

void TWordSession::DestroyDocument(TWordDocument*& Document, bool Close) {
    if (!Document) {
        return;
    }
    if (Close) {
        FJournal.append(QStringLiteral("CloseDocument ") + Document->FileName());
        std::erase_if(FDocuments, [&](const auto& Kept) { return Kept.get() == Document; });
    }
    Document = nullptr;
}

TWordDocument* TWordSession::ActiveDocument() const {
    return FDocuments.empty() ? nullptr : FDocuments.back().get();
}

int TWordSession::Present(TWordDocument& Document, const QString& FileName) {
    Document.SaveAs(FileName, FFileWriter);
    FJournal.append(QStringLiteral("Present ") + FileName);
    TShellRequest request;
    request.Operation = QStringLiteral("open");
    request.FileName = FileName;
    return ShellLauncher().Execute(request);
}

} // namespace korvex
