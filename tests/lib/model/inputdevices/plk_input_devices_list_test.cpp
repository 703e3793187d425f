#include "lib/model/inputdevices/plk_input_devices_list.h"
#include "lib/xml/xml_file_doc_prop.h"
#include "lib/xml/xml_nodes.h"
#include "lib/xml/xml_text.h"
#include "tests/lib/xml/print_qstring.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

namespace korvex {

namespace {

std::unique_ptr<TPLK2_InputDeviceRec> Device(uint8_t id, const char* name, float gain = 40.0f) {
    auto d = std::make_unique<TPLK2_InputDeviceRec>();
    d->Setup(id, QString::fromUtf8(name), QStringLiteral("Preamps"), gain, true, 28.0f,
             plk2im_Mode1_DC28V50Ohm, plk2pm_PulseThru, {plk2pm_None, plk2pm_PulseThru},
             {hwccPelk2});
    return d;
}

// The fixture file: devices 1, 2 and 5, and a second device 2 after them.
QString WriteFixture(const QString& path) {
    TPlkInputDevicesList list;
    list.Clear();
    list.Add(Device(1, "one"));
    list.Add(Device(2, "two"));
    list.Add(Device(5, "five", 46.0f));
    list.Add(Device(2, "two again"));
    EXPECT_TRUE(list.SaveToFile(path)) << list.ErrorMessage().toStdString();
    return path;
}

void ExpectOnlyDefault(const TPlkInputDevicesList& list) {
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.MaxDeviceID(), 0);
    for (int id : {0, 1, 7, 255}) {
        const TPLK2_InputDeviceRec* d = list.GetDevice(uint8_t(id));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Name(), QStringLiteral("<undefined>"));
        EXPECT_EQ(d->PreampGaindB(), 34.0f);
        EXPECT_EQ(d->InpMode(), plk2im_Mode2_AC0V100kOhm);
        EXPECT_EQ(d->DC(), 0.0f);
    }
}

} // namespace

TEST(InputDevices, FixtureWithDuplicateID) {
    const QString path = WriteFixture(test::FreshDir() + QStringLiteral("/devices.xml"));
    TPlkInputDevicesList list;
    ASSERT_TRUE(list.LoadFromFile(path)) << list.ErrorMessage().toStdString();
    EXPECT_EQ(list.ErrorMessage(), QString());
    EXPECT_EQ(list.MaxDeviceID(), 5);
    EXPECT_EQ(list.Count(), 5) << "the default record is inserted as device 0";
    EXPECT_EQ(list.Items(0).DevID(), 0);
    const TPLK2_InputDeviceRec* def = list.GetDevice(0);
    EXPECT_EQ(def->Name(), QStringLiteral("<undefined>"));
    EXPECT_EQ(list.GetDevice(3), def);
    EXPECT_EQ(list.GetDevice(4), def);
    EXPECT_EQ(list.GetDevice(200), def);
    EXPECT_EQ(list.GetDevice(2)->Name(), QStringLiteral("two again")) << "the later record wins";
    const TPLK2_InputDeviceRec* five = list.GetDevice(5);
    EXPECT_EQ(five->Name(), QStringLiteral("five"));
    EXPECT_EQ(five->GrpName(), QStringLiteral("Preamps"));
    EXPECT_EQ(five->PreampGaindB(), 46.0f);
    EXPECT_TRUE(five->ProgGain());
    EXPECT_EQ(five->DC(), 28.0f);
    EXPECT_EQ(five->InpMode(), plk2im_Mode1_DC28V50Ohm);
    EXPECT_EQ(five->PulsingMode(), plk2pm_PulseThru);
    EXPECT_TRUE(five->PulsingModes().Contains(plk2pm_PulseThru));
    EXPECT_FALSE(five->PulsingModes().Contains(plk2pm_ASTPulse));
    EXPECT_EQ(five->ValidFor(), THWChannelCodes{hwccPelk2});
}

TEST(InputDevices, RecordElementForm) {
    const QString path = test::FreshDir() + QStringLiteral("/one.xml");
    TPlkInputDevicesList list;
    list.Clear();
    list.Add(Device(1, "one"));
    ASSERT_TRUE(list.SaveToFile(path));
    TXMLFileDocProp doc;
    ASSERT_TRUE(
        doc.QuickLoadAndCheck(path, false, false, 0, QStringLiteral("PELK-2 input devices"), 256));
    EXPECT_EQ(doc.DocumentProperties().Version(), 0x0100);
    const QDomNode devices =
        GetNodeByPath(doc.RootNode(), QStringLiteral("InputDeviceList"), false);
    EXPECT_EQ(XMLNodeText(devices, 1), QStringLiteral(R"(<InputDeviceList>
 <InputDevice>
  <ID>1</ID>
  <Name>one</Name>
  <GroupName>Preamps</GroupName>
  <PreampGaindB>40.0000</PreampGaindB>
  <ProgGain>True</ProgGain>
  <DC>28.0000</DC>
  <InputMode>1</InputMode>
  <PulsingMode>1</PulsingMode>
  <pm_PulseThrough>True</pm_PulseThrough>
  <pm_AST>False</pm_AST>
  <vf_PelkP>False</vf_PelkP>
  <vf_Pelk-2>True</vf_Pelk-2>
 </InputDevice>
</InputDeviceList>
)"));
}

TEST(InputDevices, UnusableFileLeavesTheDefaultRecord) {
    const QString dir = test::FreshDir();
    const QString fixture = WriteFixture(dir + QStringLiteral("/good.xml"));
    // The same list as a document of another type and of another version.
    TPlkInputDevicesList source;
    ASSERT_TRUE(source.LoadFromFile(fixture));
    ASSERT_TRUE(TXMLFileDocProp::cQuickSaveToFile(
        XMLRef(source), dir + QStringLiteral("/other.xml"),
        QStringLiteral("Korvex Hardware Settings"), 256, QString(), false, false, 0));
    ASSERT_TRUE(TXMLFileDocProp::cQuickSaveToFile(XMLRef(source), dir + QStringLiteral("/v257.xml"),
                                                  TPlkInputDevicesList::FileTitle(), 257, QString(),
                                                  false, false, 0));
    QFile garbage(dir + QStringLiteral("/garbage.xml"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("<Korvex_XML><InputDeviceList><InputDevice>");
    garbage.close();

    struct Row {
        const char* File;
        const char* Message;
    };
    const Row rows[] = {
        {"missing.xml", "not found."},
        {"other.xml", "unexpected format"},
        {"v257.xml", "version mismatch (version expected 01.00, found 01.01)"},
        {"garbage.xml", "invalid format"},
    };
    for (const Row& r : rows) {
        const QString path = dir + u'/' + QString::fromUtf8(r.File);
        TPlkInputDevicesList list;
        ASSERT_TRUE(list.LoadFromFile(fixture));
        EXPECT_FALSE(list.LoadFromFile(path)) << r.File;
        EXPECT_EQ(list.ErrorMessage(),
                  QStringLiteral("File \"%1\": %2").arg(path, QString::fromUtf8(r.Message)));
        ExpectOnlyDefault(list);
    }
}

TEST(InputDevices, InstanceReadsTheDefaultFileWhileItHasNoDevices) {
    const QString folder = test::FreshDir() + QStringLiteral("/bin");
    EXPECT_EQ(TPlkInputDevicesList::DevicesFolder(),
              QDir::homePath() + QStringLiteral("/korvex/bin"));
    EXPECT_TRUE(TPlkInputDevicesList::SetDevicesFolder(folder));
    // A name that the settings cannot hold is not taken, and nothing aborts.
    EXPECT_FALSE(TPlkInputDevicesList::SetDevicesFolder(folder + QStringLiteral("\nother")));
    EXPECT_EQ(TPlkInputDevicesList::DefaultFileName(),
              folder + QStringLiteral("/Plk2InputDevices.xml"));

    ExpectOnlyDefault(*TPlkInputDevicesList::Instance());
    QDir().mkpath(folder);
    WriteFixture(TPlkInputDevicesList::DefaultFileName());
    EXPECT_EQ(TPlkInputDevicesList::Instance()->MaxDeviceID(), 5) << "read again on the next call";
    QFile::remove(TPlkInputDevicesList::DefaultFileName());
    EXPECT_EQ(TPlkInputDevicesList::Instance()->MaxDeviceID(), 5) << "a list with devices is kept";
}

// Without a devices file every call reads the file again, into a new list; the
// list a caller holds stays as it was.
TEST(InputDevices, AHeldListOutlivesAReload) {
    TPlkInputDevicesList::SetDevicesFolder(test::FreshDir());
    TPlkInputDevicesList::SetInstance(std::make_shared<const TPlkInputDevicesList>());
    const std::shared_ptr<const TPlkInputDevicesList> held = TPlkInputDevicesList::Instance();
    const std::shared_ptr<const TPLK2_InputDeviceRec> device = TPlkInputDevicesList::Device(7);
    const std::shared_ptr<const TPlkInputDevicesList> reloaded = TPlkInputDevicesList::Instance();
    EXPECT_NE(reloaded, held);
    ExpectOnlyDefault(*held);
    EXPECT_EQ(device->Name(), QStringLiteral("<undefined>"));
}

// A hold keeps the list it found for its own thread, also when a devices file
// appears meanwhile; another thread reads the file, and so does this one after
// the hold.
TEST(InputDevices, AHoldKeepsItsListForItsThread) {
    const QString folder = test::FreshDir();
    TPlkInputDevicesList::SetDevicesFolder(folder);
    TPlkInputDevicesList::SetInstance(std::make_shared<const TPlkInputDevicesList>());
    const auto nameOf = [](uint8_t id) { return TPlkInputDevicesList::Device(id)->Name(); };
    {
        const TPlkInputDevicesList::THold outer;
        WriteFixture(TPlkInputDevicesList::DefaultFileName());
        EXPECT_EQ(nameOf(5), QStringLiteral("<undefined>"));
        {
            const TPlkInputDevicesList::THold inner;
            EXPECT_EQ(nameOf(5), QStringLiteral("<undefined>")) << "the outer hold's list";
        }
        QString elsewhere;
        std::thread other([&] { elsewhere = nameOf(5); });
        other.join();
        EXPECT_EQ(elsewhere, QStringLiteral("five"));
        EXPECT_EQ(nameOf(5), QStringLiteral("<undefined>"));
    }
    EXPECT_EQ(nameOf(5), QStringLiteral("five"));
}

// Two threads read device records while each of their calls reloads the list.
TEST(InputDevices, TwoThreadsReadWhileTheListReloads) {
    TPlkInputDevicesList::SetDevicesFolder(test::FreshDir());
    TPlkInputDevicesList::SetInstance(std::make_shared<const TPlkInputDevicesList>());
    std::atomic<int> wrong{0};
    auto reader = [&wrong] {
        std::shared_ptr<const TPlkInputDevicesList> previous = TPlkInputDevicesList::Instance();
        for (int round = 0; round < 50; ++round) {
            const std::shared_ptr<const TPlkInputDevicesList> list =
                TPlkInputDevicesList::Instance();
            for (int id : {0, 3, 255})
                for (const TPlkInputDevicesList* l : {list.get(), previous.get()})
                    if (l->GetDevice(uint8_t(id))->Name() != QStringLiteral("<undefined>") ||
                        l->GetDevice(uint8_t(id))->PreampGaindB() != 34.0f)
                        ++wrong;
            previous = list;
        }
    };
    std::thread first(reader);
    std::thread second(reader);
    first.join();
    second.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace korvex
