#pragma once

// The processor that turns hits into events. Every hit goes to the event builder;
// hits that joined an event get one more holder in the source's pool so that they
// outlive their step. When the builder closes an event, the data source makes an
// event set from its hits and the processor hands it to its event clients. Hits
// themselves are not passed on; parametric, status and label sets are marked as
// lying inside or outside an open event and passed on.

#include "processing/core/data_processor.h"
#include "processing/core/event_builder.h"

#include "lib/dataflow/sets/event_records.h"

#include <functional>
#include <memory>

namespace korvex {

class TEventProcessor : public TDataProcessor {
public:
    // The settings dialog; the window library sets it (see fm_event_properties.h).
    using TPropertiesDialog = std::function<bool(TEventProcessor& Processor)>;
    static void SetPropertiesDialog(TPropertiesDialog ADialog);

    TEventProcessor();

    TEventBuilder& EventBuilder() { return *FEventBuilder; }
    const TEventBuilder& EventBuilder() const { return *FEventBuilder; }
    // The comment and the builder's settings; nothing for nullptr.
    void Assign(const TEventProcessor* Source);

    TDataServer* EventServer() const override { return const_cast<TEventProcessor*>(this); }
    void OnCloseSection() override;
    void OnParametricData(TDataSetGeneric* ASet) override;
    void OnStatusData(TDataSetGeneric* ASet) override;
    void OnHitData(TDataSetGeneric* ASet) override;
    void OnLabelData(TDataSetGeneric* ASet) override;
    TSetKindMask RequiredSetKinds() const override;
    void SetAvailableAttributes() override;
    // The server's reset, then the base clock of the source and the builder's reset.
    bool Reset() override;
    // Runs the settings dialog; on OK notifies nmModified and nmResetRequired.
    bool EditProperties(TDataControl* CalledBy, int APageIndex) override;
    bool CanDuplicate() const override { return true; }
    TDataControl* Duplicate() override;

    // Asks the data source for an event set of FEvent and hands it to the event clients.
    virtual void SendEvent();

    // The event being handed out (valid while the event clients see its set).
    const TEvent& Event() const { return FEvent; }
    long double BaseClockMS() const { return FBaseClockMS; }

protected:
    void BeforeDestruction() override;
    // The open event's hits belong to the previous source: given back while it exists.
    void BeforeBasicDataChange() override;

private:
    // The builder's OnEvent.
    void EventComplete();
    // Gives back the holders of the hits in the builder's open event.
    void ReleaseOpenHits();
    void MarkWithinEvent(TDataSetGeneric* ASet) const;

    TEvent FEvent;
    long double FBaseClockMS = 1.0L;
    std::unique_ptr<TEventBuilder> FEventBuilder;
};

} // namespace korvex
