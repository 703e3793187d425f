// prisource FILE [ATTR ...]: opens FILE with the data source of its hardware
// generation, steps it to the end and prints one line per delivered set:
// "setno<TAB>kind<TAB>" and the values of the attributes (short names or numbers;
// by default time, channel, amplitude, energy, duration, rise time and counts),
// "-" where a set has no value; the last line is "result<TAB>" and the result.

#include "lib/sources/data_source_aet3.h"
#include "lib/sources/primary_data_source.h"
#include "platform/dialogs/messages/message_service.h"
#include "tests/support/prisource/recording_sink.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// Prints a box's text on one line of stderr instead of showing it.
class TStderrService : public korvex::dialogs::IMessageService {
public:
    korvex::dialogs::TModalResult Show(const korvex::dialogs::TMessageRequest& Request) override {
        QTextStream(stderr) << QString(Request.Text).replace('\r', ' ').replace('\n', ' ')
                            << Qt::endl;
        return korvex::dialogs::mrOk;
    }
};

const char* ResultName(korvex::TProcessResult r) {
    static const char* const names[] = {"prUndefined", "prMoreData",      "prWaitOnline",
                                        "prEndOfData", "prTermCriterion", "prUserBreak",
                                        "prErrorBreak"};
    return int(r) < int(sizeof(names) / sizeof(names[0])) ? names[r] : "?";
}

} // namespace

int main(int argc, char** argv) {
    using namespace korvex;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: prisource FILE [ATTR ...]" << Qt::endl;
        return 2;
    }
    TStderrService service;
    dialogs::TScopedMessageService scope(service);

    bool exists = false;
    TOwnedControl<TDataSourceAET3> source = OpenPrimaryDataSource(args[1], exists);
    if (!source) {
        CheckPrimaryDataFile(args[1], false);
        return 1;
    }
    std::vector<TAttributeID> attrs;
    for (int i = 2; i < args.size(); ++i) {
        bool isNumber = false;
        const int n = args[i].toInt(&isNumber);
        TAttributeID id =
            isNumber && n >= 0 && n < 256 ? TAttributeID(n) : source->GetAttrFromStr(args[i]);
        if (id == A_none) {
            QTextStream(stderr) << "unknown attribute: " << args[i] << Qt::endl;
            return 2;
        }
        attrs.push_back(id);
    }
    if (attrs.empty())
        attrs = {A_TimeS, A_Channel, A_AmpdB, A_Energy, A_Dur, A_Rise, A_Counts};

    auto* sink = TDataControl::New<test::TRecordingSink>();
    sink->SetRecordedAttributes(attrs);
    sink->SetDataServer(source.get());
    source->BuildClientLists();
    source->Reset();

    TProcessResult result = prMoreData;
    size_t printed = 0;
    while (result == prMoreData) {
        result = source->DoNext(1000);
        for (; printed < sink->Sets().size(); ++printed)
            out << sink->Line(sink->Sets()[printed]) << '\n';
    }
    out << "result\t" << ResultName(result) << Qt::endl;
    return 0;
}
