#include "lib/sources/primary_data_source.h"

#include "lib/files/open_refusal.h"
#include "lib/pri/file/primary_file_page.h"
#include "lib/pri/setup/par_master.h"
#include "lib/sources/data_source_aeq4.h"
#include "platform/dialogs/messages/message_service.h"

#include <QFileInfo>

namespace korvex {

namespace {
template <typename T>
TOwnedControl<TDataSourceAET3> TryOpen(const QString& FileName, bool TestOpenOnly) {
    TOwnedControl<TDataSourceAET3> source(TDataControl::New<T>());
    if (TestOpenOnly)
        source->SetTestOpenOnly();
    source->SetFileName(FileName);
    if (source->FormatValid())
        return source;
    return nullptr;
}

// The hardware byte of the file's header, which each source checks first (1:
// the newer generation); -1 when the file does not open.
int HeaderHardware(const QString& FileName) {
    TPrimaryFilePage file(FileName);
    file.OpenFileRead();
    return file.IsOpen() ? file.GetHeader()->Hardware : -1;
}
} // namespace

TOwnedControl<TDataSourceAET3> CreatePrimaryDataSource(const QString& FileName, bool TestOpenOnly,
                                                       bool& Exists) {
    Exists = QFileInfo(FileName).isFile();
    if (!Exists)
        return nullptr;
    // Only the source of the file's generation is made: the other one would
    // refuse the file, after setting up its receivers for nothing.
    const int hardware = HeaderHardware(FileName);
    if (hardware == 1 || hardware < 0)
        if (auto q4 = TryOpen<TDataSourceAEQ4>(FileName, TestOpenOnly))
            return q4;
    if (hardware == 1)
        return nullptr;
    return TryOpen<TDataSourceAET3>(FileName, TestOpenOnly);
}

TOwnedControl<TDataSourceAET3> OpenPrimaryDataSource(const QString& FileName, bool& Exists) {
    return CreatePrimaryDataSource(FileName, false, Exists);
}

int CheckPrimaryDataFile(const QString& FileName, bool Silent) {
    bool exists = false;
    int result = 0;
    if (auto source = CreatePrimaryDataSource(FileName, true, exists))
        result = source->ParMaster().SystemType();
    if (result == 0 && !Silent)
        dialogs::MessageDlg(PrimaryDataFileRefusal(FileName, exists), dialogs::TMsgDlgType::mtError,
                            {dialogs::TMsgDlgBtn::mbOK});
    return result;
}

QString PrimaryDataFileRefusal(const QString& FileName, bool Exists) {
    if (!Exists)
        return FileName + QStringLiteral(" not found.");
    const QString refusal = PrimaryDataFileOpenRefusal(FileName);
    return refusal.isEmpty() ? FileName + QStringLiteral(" is not a valid Primary Data File.")
                             : refusal;
}

QString PrimaryDataFileOpenRefusal(const QString& FileName) {
    // The PRI file classes read with all sharing allowed.
    return ProbeOpenRefusal(FileName, false, fsReadWrite);
}

} // namespace korvex
