#include "processing/ui/fm_event_properties.h"

#include "processing/core/event_processor.h"
#include "processing/ui/grd_event_chan.h"
#include "processing/ui/grp_ev_channels.h"
#include "processing/ui/grp_ev_times.h"

#include "lib/texts/common_texts.h"
#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "platform/dialogs/messages/message_service.h"

#include <QPushButton>

#include <cmath>

namespace korvex {

namespace {

constexpr int kWidth = 580;
constexpr int kHeight = 400;
constexpr int kMargin = 8;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;

int Scaled(int AValue, double AFactor) {
    return int(std::nearbyint(AValue * AFactor));
}

// Scales the geometry of every widget below AParent, and their fonts through the
// parent's font.
void ScaleChildren(QWidget* AParent, double AFactor) {
    for (QObject* child : AParent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow())
            continue;
        const QRect g = w->geometry();
        w->setGeometry(Scaled(g.x(), AFactor), Scaled(g.y(), AFactor), Scaled(g.width(), AFactor),
                       Scaled(g.height(), AFactor));
        ScaleChildren(w, AFactor);
    }
}

} // namespace

TfmEventProperties::TfmEventProperties(QWidget* Parent)
    : QDialog(Parent), FGrpChannels(new TGrpEvChannels(this)), FGrpTimes(new TGrpEvTimes(this)),
      FBtnOK(new QPushButton(sOKBtn, this)), FBtnCancel(new QPushButton(sCancelBtn, this)) {
    setWindowTitle(QStringLiteral("Event Builder Settings"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(kWidth, kHeight);

    const int buttonTop = kHeight - kMargin - kButtonHeight;
    FBtnCancel->setGeometry(kWidth - kMargin - kButtonWidth, buttonTop, kButtonWidth,
                            kButtonHeight);
    FBtnOK->setGeometry(kWidth - 2 * (kMargin + kButtonWidth), buttonTop, kButtonWidth,
                        kButtonHeight);
    SetButtonModalResult(FBtnOK, dialogs::mrOk);
    SetButtonModalResult(FBtnCancel, dialogs::mrCancel);
    SetDialogButtonCaptions(this, dialogs::mrOk);
    connect(FBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    const int groupHeight = buttonTop - kMargin - kMargin;
    FGrpChannels->move(kMargin, kMargin);
    FGrpChannels->LayoutFor(groupHeight);
    const int timesLeft = kMargin + FGrpChannels->width() + kMargin;
    FGrpTimes->move(timesLeft, kMargin);
    FGrpTimes->LayoutFor(kWidth - kMargin - timesLeft, groupHeight);

    // Laid out for 120 pixels per inch: scale by 120 / the screen's value.
    const int dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    FScale = 120.0 / dpi;
    if (FScale != 1.0) {
        ScaleChildren(this, FScale);
        FGrpChannels->Grid()->ScaleBy(FScale);
        QFont f = font();
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * FScale);
        setFont(f);
        resize(Scaled(kWidth, FScale), Scaled(kHeight, FScale));
        // A scaled font does not scale its lines' height exactly.
        FGrpChannels->FitLabel();
    }
    setFixedSize(size());
}

void TfmEventProperties::Setup(TEventBuilder* Builder) {
    FGrpChannels->Setup(Builder);
    FGrpTimes->Setup(Builder);
}

bool TfmEventProperties::Execute(TEventProcessor& Processor) {
    TOwnedControl<TEventProcessor> working = MakeControl<TEventProcessor>();
    working->Assign(&Processor);
    TfmEventProperties form;
    form.Setup(&working->EventBuilder());
    if (form.exec() != QDialog::Accepted)
        return false;
    Processor.Assign(working.get());
    return true;
}

void RegisterEventPropertiesDialog() {
    TEventProcessor::SetPropertiesDialog(&TfmEventProperties::Execute);
}

} // namespace korvex
