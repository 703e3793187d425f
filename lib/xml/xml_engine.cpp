#include "lib/xml/xml_engine.h"

#include "platform/dialogs/messages/message_service.h"
#include "platform/shell/desktop/help_service.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QThread>

#include <mutex>

namespace korvex {

namespace {

const QString kHelpTopic = QStringLiteral("common/korvex/KorvexXMLParser");

bool BuiltInProbe() {
    QDomDocument doc;
    return doc.setContent(QByteArrayLiteral("<?xml version=\"1.0\"?><Korvex_XML/>")) &&
           doc.documentElement().tagName() == QStringLiteral("Korvex_XML");
}

// Protects the probe and the kept outcome; CheckXMLEngine may run on any thread.
std::mutex gLock;
std::function<bool()> gProbe;
bool gChecked = false;
bool gAvailable = false;
bool gMessageShown = false;

bool IsMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

bool CheckXMLEngine(bool Silent) {
    bool showMessage = false;
    bool available = false;
    {
        std::scoped_lock lock(gLock);
        if (!gChecked) {
            gAvailable = gProbe ? gProbe() : BuiltInProbe();
            gChecked = true;
        }
        available = gAvailable;
        if (!available && !Silent && !gMessageShown && IsMainThread()) {
            gMessageShown = true;
            showMessage = true;
        }
    }
    if (showMessage) {
        const bool hasHelp = !HelpFolder().isEmpty() && !FindHelpFile(kHelpTopic).isEmpty();
        dialogs::TMessageRequest request;
        request.Type = dialogs::TMsgDlgType::mtError;
        request.Text = hasHelp
                           ? QStringLiteral("XML engine not available. Check for 'XML' in help for more information.")
                           : QStringLiteral("XML engine not available. Please contact customer support for more information.");
        dialogs::MessageService().Show(request);
        if (hasHelp) {
            // A browser that cannot show the page, at once or however late,
            // is told once, as every other help request is.
            const QString page = FindHelpFile(kHelpTopic);
            const auto tellNoViewer = [page] {
                dialogs::TMessageRequest box;
                box.Type = dialogs::TMsgDlgType::mtError;
                box.Text = NoViewerText(page);
                dialogs::MessageService().Show(box);
            };
            const TLateFailure late(QCoreApplication::instance(), [tellNoViewer](int) { tellNoViewer(); });
            if (ShowHelpTopic(kHelpTopic, late) == THelpResult::NoViewer)
                tellNoViewer();
        }
    }
    return available;
}

void SetXMLEngineProbe(std::function<bool()> AProbe) {
    std::scoped_lock lock(gLock);
    gProbe = std::move(AProbe);
    gChecked = false;
    gMessageShown = false;
}

} // namespace korvex
