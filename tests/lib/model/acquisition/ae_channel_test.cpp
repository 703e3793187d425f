#include "lib/model/acquisition/basic_par_admin.h"
#include "lib/model/acquisition/par_admin.h"
#include "lib/model/inputdevices/plk_input_devices_list.h"
#include "tests/lib/model/model_test_files.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using test::F32At;
using test::I32At;
using test::U16At;

struct DefaultNumberRow {
    const char* name;
    uint16_t hw;
    THWChannelCode code;
    uint16_t expected;
};

TEST(AEChannel, DefaultLogicalNumbers) {
    const DefaultNumberRow rows[] = {
        {"older board: low byte", 0x0305, hwccPelkP, 5},
        {"newer board: channel 2, sub-channel 1", 0x0342, hwccPelk2, 4},
        {"newer board: channel 1, sub-channel 0", 0x0301, hwccPelk2, 1},
        {"newer board: channel 0, sub-channel 0 gives -1", 0x0300, hwccPelk2, 65535},
    };
    for (const auto& r : rows) {
        TAEChannel c(nullptr);
        c.Setup(r.hw, r.code);
        EXPECT_EQ(c.Channel(), r.expected) << r.name;
        EXPECT_EQ(c.ADCExtraBit(), r.code == hwccPelk2 ? 1 : 0) << r.name;
    }
}

TEST(AEChannel, IndexListsGuardNumbersAbove255) {
    TBasicParAdmin p;
    TAEChannel* c = p.NewAEChannel(0);
    c->Setup(0x0300, hwccPelk2);
    c->SetLogChannel(0);
    c->Setup(0x0300, hwccPelk2);
    ASSERT_EQ(c->Channel(), 65535);
    c->SetAEAvailable(true);
    p.BuildIndexList();
    EXPECT_EQ(p.FindLogAEChannel(65535), nullptr);
    EXPECT_EQ(p.FindLogAEChannel(255), nullptr);
    EXPECT_EQ(p.FindHwAEChannel(0x0300), c);
    EXPECT_EQ(p.ChTypeCount(hwccPelk2), 1);
}

TEST(AEChannel, BuildIndexListPrefersTheAvailableChannelInBothOrders) {
    for (bool availableFirst : {true, false}) {
        TBasicParAdmin p;
        TAEChannel* a = p.NewAEChannel(0x0107);
        TAEChannel* b = p.NewAEChannel(0x0107);
        TAEChannel* available = availableFirst ? a : b;
        available->SetAEAvailable(true);
        p.BuildIndexList();
        EXPECT_EQ(p.FindLogAEChannel(7), available) << "available first: " << availableFirst;
        EXPECT_EQ(p.FindHwAEChannel(0x0107), available) << "available first: " << availableFirst;
    }
}

TEST(AEChannel, ListIsSortedBySystemBoardAndNumber) {
    TBasicParAdmin p;
    p.NewAEChannel(0x0203)->SetSystemID(1);
    p.NewAEChannel(0x0305);
    p.NewAEChannel(0x0201);
    p.BuildIndexList();
    EXPECT_EQ(p.GetAEChannel(1)->HWChannel(), 0x0201);
    EXPECT_EQ(p.GetAEChannel(2)->HWChannel(), 0x0305);
    EXPECT_EQ(p.GetAEChannel(3)->HWChannel(), 0x0203);
    EXPECT_EQ(p.GetAEChannel(0), nullptr);
    EXPECT_EQ(p.GetAEChannel(4), nullptr);
    p.AEList().Remove(p.GetAEChannel(1));
    EXPECT_EQ(p.FindLogAEChannel(1), nullptr) << "removing takes the channel out of the index";
}

TEST(AEChannel, AvailabilityRules) {
    TAEChannel c(nullptr);
    c.SetAEEnabled(false);
    c.SetAEEnabled(true);
    EXPECT_FALSE(c.AEEnabled()) << "not available: stays disabled";
    c.SetAEAvailable(true);
    c.SetAEEnabled(true);
    c.SetTRAvailable(true);
    c.SetTREnabled(true);
    EXPECT_TRUE(c.TREnabled());
    c.SetAEEnabled(false);
    EXPECT_FALSE(c.TREnabled()) << "disabling AE disables TR";
    c.SetAEEnabled(true);
    c.SetTREnabled(true);
    c.SetAEAvailable(false);
    EXPECT_FALSE(c.AEEnabled());
    EXPECT_FALSE(c.TRAvailable());
    EXPECT_FALSE(c.TREnabled());
}

TEST(AEChannel, ThresholdInADCSteps) {
    TAEChannel older(nullptr);
    older.SetCalcGaindB(34.0f);
    older.SetThreshold(100.0f);
    EXPECT_EQ(older.ADCValue(), 32767) << "34 + 100 dB is at or above 133.85 dB";
    EXPECT_EQ(older.MaxAbsADCVal(), 32767);
    TAEChannel newer(nullptr);
    newer.Setup(0x0341, hwccPelk2);
    EXPECT_EQ(newer.MaxAbsADCVal(), 65535);
    newer.SetCalcGaindB(34.0f);
    newer.SetADCValue(1000);
    EXPECT_EQ(newer.ADCValue(), 1000);
    EXPECT_NEAR(newer.Threshold(), 63.65f, 0.05f);
    newer.SetADCValue(100000);
    EXPECT_EQ(newer.ADCValue(), 65535);
}

TEST(AEChannel, TextsOfTheChannel) {
    TAEChannel c(nullptr);
    c.Setup(0x0342, hwccPelk2);
    c.SetRevision(0x0203);
    EXPECT_EQ(c.HWChannelText(), QStringLiteral("03.02.b"));
    EXPECT_EQ(c.BoardAddr(), QStringLiteral("03.02"));
    EXPECT_EQ(c.ChannelTextFull(), QStringLiteral("4 (HW: 03.02.b)"));
    EXPECT_EQ(c.RevText(), QStringLiteral("2.03"));
    c.Setup(0x0305, hwccPelkP);
    EXPECT_EQ(c.HWChannelText(), QStringLiteral("03.05"));
    EXPECT_EQ(c.RevText(), QStringLiteral("515"));
    EXPECT_EQ(c.FilterDescription(3), QString());
}

TEST(AEChannel, BoardInfoIsSharedBySubChannels) {
    auto info = std::make_shared<int>(42);
    std::weak_ptr<int> watch = info;
    {
        auto sub0 = std::make_unique<TAEChannel>(nullptr);
        auto sub1 = std::make_unique<TAEChannel>(nullptr);
        sub0->SetPLK2BoardInfo(info);
        sub1->SetPLK2BoardInfo(info);
        info.reset();
        sub0.reset(); // the owner of old would have freed it under sub-channel 1
        ASSERT_FALSE(watch.expired());
        EXPECT_EQ(*static_cast<int*>(sub1->PLK2BoardInfo().get()), 42);
    }
    EXPECT_TRUE(watch.expired());
}

TEST(AEChannel, RecordGoldenBytesAndRoundTrip) {
    TParAdmin p;
    TAEChannel c(&p);
    c.Setup(0x0342, hwccPelk2);
    c.SetAEAvailable(true);
    c.SetAEEnabled(true);
    c.SetSensorDescription(QStringLiteral("Sensor ÄÖ"));
    c.SetFilterDescription(2, QStringLiteral("a filter text longer than fifteen bytes"));
    c.SetTRTrigger(tmExtRisingEdge);
    c.SetPLK2Notch(2, {10.0f, 20.0f, 0.0f, 0.0f});
    c.SetPLK2FBHPIdx(3);
    const QString name = test::TempFileName(QStringLiteral("chan.bin"));
    const QByteArray b = test::SavedBytes(name, [&](TFile& f) { return c.Save(f); });
    ASSERT_EQ(b.size(), 512);
    EXPECT_EQ(b.left(8), QByteArray("AEChan\0\0", 8));
    EXPECT_EQ(U16At(b, 8), 257);
    EXPECT_EQ(U16At(b, 10), 512);
    EXPECT_EQ(U16At(b, 12), 4);
    EXPECT_EQ(U16At(b, 14), 0x0342);
    EXPECT_EQ(uint8_t(b[24]), hwccPelk2);
    EXPECT_EQ(F32At(b, 48), c.Threshold());
    EXPECT_NEAR(c.Threshold(), 40.041f, 1e-3f) << "the default threshold, quantised to ADC steps";
    EXPECT_EQ(U16At(b, 70), tmExtRisingEdge);
    EXPECT_EQ(b.mid(76, 11), QByteArray("Sensor \xC3\x84\xC3\x96"));
    EXPECT_EQ(b.mid(156, 16), QByteArray("a filter text l\0", 16));
    EXPECT_EQ(I32At(b, 172), 2);
    EXPECT_EQ(uint8_t(b[183]), 1) << "notch data present";
    EXPECT_EQ(uint8_t(b[184]), 2);
    EXPECT_EQ(F32At(b, 191), 20.0f);
    EXPECT_EQ(uint8_t(b[203]), 3);

    TAEChannel back(&p);
    ASSERT_TRUE(test::LoadFrom(name, [&](TFile& f) { return back.Load(f); }));
    EXPECT_EQ(back.Channel(), 4);
    EXPECT_TRUE(back.IsPelk2());
    EXPECT_EQ(back.PLK2ChOnBoard(), 1);
    EXPECT_EQ(back.SensorDescription(), QStringLiteral("Sensor ÄÖ"));
    EXPECT_EQ(back.FilterDescription(2), QStringLiteral("a filter text l"));
    EXPECT_EQ(back.TRTrigger(), tmExtRisingEdge);
    EXPECT_EQ(back.PLK2NotchStageCnt(), 2);
    EXPECT_EQ(back.PLK2NotchStageFreq()[1], 20.0f);
    EXPECT_EQ(back.Threshold(), c.Threshold());
}

struct PatchRow {
    const char* name;
    int offset;
    uint8_t value;
    bool loads; // the byte indexes no table: kept as stored
};

TEST(AEChannel, RecordRejectsBadHeadersAndTableIndexBytes) {
    TAEChannel c(nullptr);
    c.SetAEAvailable(true);
    const QString name = test::TempFileName(QStringLiteral("chan.bin"));
    const QByteArray good = test::SavedBytes(name, [&](TFile& f) { return c.Save(f); });
    const PatchRow rows[] = {
        {"text", 0, 'a', false},
        {"version", 8, 2, false},
        {"record size 511", 10, 0xFF, false},
        {"board code beyond hwccPelk2", 24, 3, false},
        {"pulsing mode", 57, 3, false},
        {"TR trigger low byte", 70, 16, false},
        {"feedback gain", 177, 3, false},
        {"TR data select", 178, 4, false},
        {"notch stage count above four", 184, 5, false},
        {"audio status of a later writer", 25, 3, true},
        {"change mark of a later writer", 26, 9, true},
        {"preamplifier type of a later writer", 56, 4, true},
    };
    for (const auto& r : rows) {
        QByteArray bad = good;
        bad[r.offset] = char(r.value);
        if (r.offset == 10)
            bad[11] = 1; // 0x01FF = 511
        test::WriteBytes(name, bad);
        TAEChannel back(nullptr);
        EXPECT_EQ(test::LoadFrom(name, [&](TFile& f) { return back.Load(f); }), r.loads) << r.name;
        EXPECT_EQ(back.AEAvailable(), r.loads) << r.name << ": taken over only when loaded";
        if (r.loads) {
            EXPECT_EQ(test::SavedBytes(name, [&](TFile& f) { return back.Save(f); }), bad)
                << r.name << ": saved again as stored";
        }
    }
    test::WriteBytes(name, good.left(300));
    TAEChannel shortRead(nullptr);
    EXPECT_FALSE(test::LoadFrom(name, [&](TFile& f) { return shortRead.Load(f); }));
    EXPECT_FALSE(shortRead.AEAvailable());
}

TEST(AEChannel, UnknownChangeMarkIsShownAsUnknown) {
    TAEChannel c(nullptr);
    const QString name = test::TempFileName(QStringLiteral("chan.bin"));
    QByteArray b = test::SavedBytes(name, [&](TFile& f) { return c.Save(f); });
    b[26] = 9;
    test::WriteBytes(name, b);
    TAEChannel back(nullptr);
    ASSERT_TRUE(test::LoadFrom(name, [&](TFile& f) { return back.Load(f); }));
    EXPECT_EQ(int(back.ChanChange()), 9);
    EXPECT_EQ(back.ChanChangeString(), QStringLiteral("Unknown change."));

    TPaxChannel pax(0x0203);
    b = test::SavedBytes(name, [&](TFile& f) { return pax.Save(f); });
    b[21] = 9;
    test::WriteBytes(name, b);
    TPaxChannel paxBack(0);
    ASSERT_TRUE(test::LoadFrom(name, [&](TFile& f) { return paxBack.Load(f); }));
    EXPECT_EQ(paxBack.ChanChangeString(), QStringLiteral("Unknown change."));
    EXPECT_EQ(test::SavedBytes(name, [&](TFile& f) { return paxBack.Save(f); }), b);
}

TEST(AEChannel, NotchMarkerZeroKeepsNotchAndZeroFilterIdReadsAsTwo) {
    TAEChannel c(nullptr);
    c.SetPLK2Notch(3, {1, 2, 3, 4});
    c.SetPLK2DigFltID(0);
    const QString name = test::TempFileName(QStringLiteral("chan.bin"));
    QByteArray b = test::SavedBytes(name, [&](TFile& f) { return c.Save(f); });
    b[183] = 0;
    test::WriteBytes(name, b);
    TAEChannel back(nullptr);
    back.SetPLK2Notch(1, {9, 0, 0, 0});
    ASSERT_TRUE(test::LoadFrom(name, [&](TFile& f) { return back.Load(f); }));
    EXPECT_EQ(back.PLK2NotchStageCnt(), 1);
    EXPECT_EQ(back.PLK2NotchStageFreq()[0], 9.0f);
    EXPECT_EQ(back.PLK2DigFltID(), 2);
}

TEST(PaxChannel, DefaultsRecordAndDescriptionNotStored) {
    TPaxChannel c(0x0203);
    EXPECT_EQ(c.Channel(), 3);
    EXPECT_EQ(c.Name(), QStringLiteral("PA3"));
    EXPECT_EQ(c.UnitText(), QStringLiteral("[mV]"));
    c.SetDescription(QStringLiteral("strain gauge"));
    c.SetLongName(QString(40, QLatin1Char('x')));
    c.SetHighGain(true);
    const QString name = test::TempFileName(QStringLiteral("pax.bin"));
    const QByteArray b = test::SavedBytes(name, [&](TFile& f) { return c.Save(f); });
    ASSERT_EQ(b.size(), 256);
    EXPECT_EQ(b.left(8), QByteArray("PaxChan\0", 8));
    EXPECT_EQ(U16At(b, 12), 3);
    EXPECT_EQ(U16At(b, 14), 3);
    EXPECT_EQ(uint8_t(b[22]), 1);
    EXPECT_EQ(b.mid(24, 4), QByteArray("PA3\0", 4));
    EXPECT_EQ(b.mid(64, 128), QByteArray(128, '\0'));
    EXPECT_EQ(U16At(b, 216), 0x0203);
    TPaxChannel back(0);
    ASSERT_TRUE(test::LoadFrom(name, [&](TFile& f) { return back.Load(f); }));
    EXPECT_EQ(back.HWChannel(), 0x0203);
    EXPECT_EQ(back.LongName(), QString(31, QLatin1Char('x')));
    EXPECT_EQ(back.Description(), QStringLiteral("Parametric Input"))
        << "the description is not stored";
    EXPECT_TRUE(back.HighGain());

    QByteArray bad = b;
    bad[0] = 'X';
    test::WriteBytes(name, bad);
    EXPECT_FALSE(test::LoadFrom(name, [&](TFile& f) { return back.Load(f); }));
}

TEST(BasicParAdmin, CopiedChannelsBelongToTheReceivingSet) {
    auto receiver = std::make_unique<TParAdmin>();
    {
        auto source = std::make_unique<TParAdmin>();
        source->SetSquaredEnergy(true);
        TAEChannel* c = source->NewAEChannel(0x0101);
        c->SetAEAvailable(true);
        source->NewPaxChannel(0x0100)->SetAvailable(true);
        receiver->AddAvailChannelsFrom(*source, true);
        receiver->AddSystemChannelsFrom(0, *source);
        TParAdmin defaults;
        TAEChannel* d = defaults.NewAEChannel(0x0102);
        d->SetAEAvailable(true);
        defaults.BuildIndexList();
        receiver->UpdateFromDefaults(defaults);
    } // source and defaults are freed here
    ASSERT_GE(receiver->AECount(), 1);
    for (const auto& c : receiver->AEList()) {
        EXPECT_EQ(c->ParAdmin(), receiver.get());
        c->UpdateCorrfactor(); // reads the parameter set: must not touch a freed one
    }
}

TEST(BasicParAdmin, ChannelsExplicitAndDuplicates) {
    TBasicParAdmin p;
    TAEChannel* a = p.NewAEChannel(0x0101);
    TAEChannel* b = p.NewAEChannel(0x0201);
    a->SetAEAvailable(true);
    b->SetAEAvailable(true);
    EXPECT_FALSE(p.ChannelsExplicit()) << "no input device";
    p.CheckDuplicatedChannels();
    EXPECT_EQ(int(a->AEAvailable()) + int(b->AEAvailable()), 1)
        << "one of the two channels 1 stays";
    p.DeleteNotAvailable(true, true);
    EXPECT_EQ(p.AECount(), 1);
}

} // namespace
} // namespace korvex

namespace korvex {
namespace {

// Three devices in the program-wide list: a 34 dB preamplifier for both boards,
// a 40 dB one with programmable gain for the newer board, and a 28 dB one.
void InstallDevices() {
    auto list = std::make_shared<TPlkInputDevicesList>();
    list->Clear();
    auto add = [&](uint8_t id, const char* name, float gain, bool prog, float dc,
                   TPLK2_InputMode mode, TPLK2_PulsingMode pulsing, THWChannelCodes validFor) {
        auto rec = std::make_unique<TPLK2_InputDeviceRec>();
        rec->Setup(id, QString::fromLatin1(name), QString(), gain, prog, dc, mode, pulsing,
                   {plk2pm_None}, validFor);
        list->Add(std::move(rec));
    };
    add(1, "AE-34", 34.0f, false, 28.0f, plk2im_Mode1_DC28V50Ohm, plk2pm_None,
        {hwccPelkP, hwccPelk2});
    add(2, "AE-40", 40.0f, true, 12.0f, plk2im_Mode3_DCxV200Ohm, plk2pm_PulseThru, {hwccPelk2});
    add(3, "Low-28", 28.0f, false, 0.0f, plk2im_Mode2_AC0V100kOhm, plk2pm_None, {hwccPelk2});
    list->BuildIndexList();
    TPlkInputDevicesList::SetInstance(std::move(list));
}

TEST(AEChannelDevices, DeviceChangeKeepsTheADCSteps) {
    InstallDevices();
    TAEChannel c(nullptr);
    c.Setup(0x0341, hwccPelk2);
    c.SetInputDeviceID(1);
    c.SetThreshold(40.0f);
    const int32_t steps = c.ADCValue();
    c.SetInputDeviceID(2);
    EXPECT_EQ(c.ADCValue(), steps);
    EXPECT_EQ(c.CalcGaindB(), 40.0f);
    EXPECT_NEAR(c.Threshold(), 34.0f, 0.1f) << "the threshold in dB follows the new gain";
    EXPECT_TRUE(c.HasProgGain());
    EXPECT_EQ(c.ProgGainIdx(), 2);
    EXPECT_EQ(c.PulsingMode(), plk2pm_PulseThru);
    EXPECT_EQ(c.PLK2InputMode(), plk2im_Mode3_DCxV200Ohm);
    EXPECT_EQ(c.PLK2PreampPowerV(), 12.0f);
    EXPECT_TRUE(c.DC28V());
    EXPECT_EQ(c.PLK2InpDevText(), QStringLiteral("AE-40"));
}

TEST(AEChannelDevices, GainIndexBelow34dBIsLimitedToZero) {
    InstallDevices();
    TAEChannel c(nullptr);
    c.Setup(0x0341, hwccPelk2);
    c.SetInputDeviceID(3);
    EXPECT_EQ(c.ProgGainIdx(), 0) << "round((28 - 34) / 3) = -2 would wrap to 254 in the byte";
    EXPECT_FALSE(c.DC28V());
    // A stored record may carry the wrapped byte: it is kept as stored.
    const QString name = test::TempFileName(QStringLiteral("chan.bin"));
    QByteArray b = test::SavedBytes(name, [&](TFile& f) { return c.Save(f); });
    b[58] = char(254);
    test::WriteBytes(name, b);
    TAEChannel back(nullptr);
    ASSERT_TRUE(test::LoadFrom(name, [&](TFile& f) { return back.Load(f); }));
    EXPECT_EQ(back.ProgGainIdx(), 254);
    EXPECT_EQ(back.PLK2InpDevID(), 3);
}

TEST(AEChannelDevices, SetupDropsADeviceNotValidForTheBoard) {
    InstallDevices();
    TAEChannel c(nullptr);
    c.Setup(0x0341, hwccPelk2);
    c.SetInputDeviceID(2);
    c.Setup(0x0305, hwccPelkP);
    EXPECT_EQ(c.PLK2InpDevID(), 0);
    c.SetInputDeviceID(1);
    c.Setup(0x0341, hwccPelk2);
    EXPECT_EQ(c.PLK2InpDevID(), 1) << "device 1 serves both boards";
}

TEST(AEChannelDevices, InputModesSetThePower) {
    struct Row {
        const char* name;
        bool newer;
        TPLK2_InputMode mode;
        float given, power;
    } rows[] = {
        {"mode 1 on the newer board", true, plk2im_Mode1_DC28V50Ohm, 0.0f, 28.0f},
        {"mode 1 on the older board without power", false, plk2im_Mode1_DC28V50Ohm, 0.0f, 0.0f},
        {"mode 1 on the older board with power", false, plk2im_Mode1_DC28V50Ohm, 5.0f, 28.0f},
        {"mode 2 is AC", true, plk2im_Mode2_AC0V100kOhm, 24.0f, 0.0f},
        {"mode 3 limited below", true, plk2im_Mode3_DCxV200Ohm, 2.0f, 8.0f},
        {"mode 4 limited above", true, plk2im_Mode4_DCxV50Ohm, 40.0f, 28.0f},
    };
    for (const auto& r : rows) {
        TAEChannel c(nullptr);
        c.Setup(r.newer ? 0x0341 : 0x0301, r.newer ? hwccPelk2 : hwccPelkP);
        c.PLK2SetInputMode(r.mode, r.given);
        EXPECT_EQ(c.PLK2PreampPowerV(), r.power) << r.name;
        EXPECT_EQ(c.DC28V(), r.power > 0) << r.name;
    }
}

} // namespace
} // namespace korvex
