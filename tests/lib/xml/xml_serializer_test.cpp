#include "lib/xml/class_name_list.h"
#include "lib/xml/xml_nodes.h"
#include "lib/xml/xml_persistent_list_base.h"
#include "lib/xml/xml_serializer.h"
#include "lib/xml/xml_text.h"
#include "platform/rtl/datetime.h"

#include <QDomDocument>
#include <QDomElement>

#include "tests/lib/xml/print_qstring.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

namespace korvex {

// --- A fixture class that uses every row of the formatting table ----------

enum TFixColour { fcRed, fcGreen, fcBlue };
const TXMLEnumInfo& XMLEnumInfo(TFixColour) {
    static const TXMLEnumInfo info{QStringLiteral("TFixColour"),
                                   {"fcRed", "fcGreen", "fcBlue"},
                                   {"red", "green", "blue"}};
    return info;
}
enum TFixShape { fsCircle, fsSquare, fsTriangle };
const TXMLEnumInfo& XMLEnumInfo(TFixShape) {
    static const TXMLEnumInfo info{QStringLiteral("TFixShape"), {"fsCircle", "fsSquare", "fsTriangle"}, {}};
    return info;
}

struct TFixInner {
    QString Label;
    int Count = 0;
    static const TXMLTypeInfo& StaticXMLType() {
        static const TXMLTypeInfo info = TXMLTypeBuilder<TFixInner>("TFixInner")
                                             .Field("Label", &TFixInner::Label, {"@Label"})
                                             .Field("Count", &TFixInner::Count, {"Count"})
                                             .Build();
        return info;
    }
};

class TFixItem : public TXMLListObjectBase {
public:
    int Value = 0;
    const TXMLTypeInfo& XMLType() const override { return StaticXMLType(); }
    static const TXMLTypeInfo& StaticXMLType() {
        static const TXMLTypeInfo info = TXMLTypeBuilder<TFixItem>("TFixItem")
                                             .Inherits(TXMLListObjectBase::StaticXMLType())
                                             .Attribute({"Item"})
                                             .Field("Value", &TFixItem::Value, {"@Value"})
                                             .Creatable()
                                             .Build();
        return info;
    }
};

class TFixList : public TXMLPersistentListBase<TFixItem> {
public:
    QString ListClassName() const override { return QStringLiteral("TFixList"); }
    void AddValue(int v) { Add(std::make_unique<TFixItem>()).Value = v; }
    std::vector<int> Values() const {
        std::vector<int> v;
        for (int i = 0; i < Count(); ++i)
            v.push_back(Items(i).Value);
        return v;
    }
    static const TXMLTypeInfo& StaticXMLType() {
        static const TXMLTypeInfo info = TXMLTypeBuilder<TFixList>("TFixList").List().Build();
        return info;
    }
};

struct TFixture {
    int32_t FHex = 26;
    uint16_t FVersion = 0x0105;
    int32_t FInt = -7;
    int64_t FBig = 1234567890123;
    TFixColour FColour = fcBlue;
    bool FFlag = true;
    TFixShape FShape = fsSquare;
    double FStamp = rtl::EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
    float FSingle = 3.14159274f;
    double FDouble = 2.5;
    double FHuge = 1.5e20;
    uint32_t FSetNames = (1u << fcRed) | (1u << fcBlue);
    uint32_t FSetBits = 5;
    QString FName = QStringLiteral("Pelk & Co <1>");
    QString FEmpty;
    QString FFragment = QStringLiteral("<Extra a=\"1\"><B>x</B></Extra>");
    rtl::TStringList FLines{QStringList{"one", "", "three"}};
    rtl::TStringList FPairs{QStringList{"a=1", "b=2"}};
    rtl::TStringList FText{QStringList{"L1", "L2"}};
    rtl::TStringList FComma{QStringList{"x", "y z", "q\"r"}};
    TFixInner FInner{QStringLiteral("in"), 3};
    TFixList FItems;
    std::array<int, 3> FArr{10, 20, 30};
    double FRatio = 0.25;
    int FReadOnly = 99;

    double Ratio() const { return FRatio; }
    void SetRatio(double v) { FRatio = v; }
    int ReadOnly() const { return FReadOnly; }

    static const TXMLTypeInfo& StaticXMLType() {
        static const TXMLTypeInfo info =
            TXMLTypeBuilder<TFixture>("TFixture")
                .Attribute({"Fixture"})
                // A property first: the serializer still writes it after the fields.
                .Property<double>("Ratio", &TFixture::Ratio, &TFixture::SetRatio, {"Ratio", xfNormal, 1})
                .Field("FHex", &TFixture::FHex, {"Hex", xfHex, 4})
                .Field("FVersion", &TFixture::FVersion, {"@Version", xfVersion})
                .Field("FInt", &TFixture::FInt, {"Int"})
                .Field("FBig", &TFixture::FBig, {"Big"})
                .Field("FColour", &TFixture::FColour, {"Colour/@Name", xfEnumName})
                .Field("FFlag", &TFixture::FFlag, {"Flag"})
                .Field("FShape", &TFixture::FShape, {"Shape"})
                .DateTimeField("FStamp", &TFixture::FStamp, {"Stamp", xfDateTime})
                .Field("FSingle", &TFixture::FSingle, {"Single", xfNormal, 3})
                .Field("FDouble", &TFixture::FDouble, {"Double", xfNormal, 6})
                .Field("FHuge", &TFixture::FHuge, {"Huge", xfNormal, 2})
                .SetField<TFixColour>("FSetNames", &TFixture::FSetNames, {"SetNames", xfEnumName})
                .SetField<TFixColour>("FSetBits", &TFixture::FSetBits, {"SetBits"})
                .Field("FName", &TFixture::FName, {"Name"})
                .Field("FEmpty", &TFixture::FEmpty, {"Empty"})
                .Field("FFragment", &TFixture::FFragment, {"Fragment", xfXMLFragment})
                .Field("FLines", &TFixture::FLines, {"Lines", xfStrings})
                .Field("FPairs", &TFixture::FPairs, {"Pairs", xfStringsNamedItems})
                .Field("FText", &TFixture::FText, {"Text", xfStringsText})
                .Field("FComma", &TFixture::FComma, {"Comma", xfStringsComma})
                .Field("FInner", &TFixture::FInner, {"Inner"})
                .Field("FItems", &TFixture::FItems, XMLListAttribute("Items", "Item"))
                .Field("FArr", &TFixture::FArr, XMLListAttribute("Arr", "A%d", xlFixedList))
                .ReadOnlyProperty("ReadOnly", &TFixture::ReadOnly, {"ReadOnly"})
                .Build();
        return info;
    }
};

namespace {

QDomElement NewRoot(QDomDocument& doc) {
    QDomElement root = doc.createElement(QStringLiteral("Korvex_XML"));
    doc.appendChild(root);
    return root;
}

QString Text(const QDomDocument& doc) { return XMLNodeText(doc, 1); }

} // namespace

TEST(XMLSerializer, FixtureWritesGoldenText) {
    TFixture f;
    f.FItems.AddValue(1);
    f.FItems.AddValue(1);
    QDomDocument doc;
    TXMLSerializer s;
    s.XMLOut(f, NewRoot(doc));
    EXPECT_EQ(s.Error(), QString());
    const QString golden = QStringLiteral(R"(<Korvex_XML>
 <Fixture Version="01.05">
  <Hex>0x001A</Hex>
  <Int>-7</Int>
  <Big>1234567890123</Big>
  <Colour Name="blue"/>
  <Flag>True</Flag>
  <Shape>1</Shape>
  <Stamp>2024-03-05T14:07:09.045Z</Stamp>
  <Single>3.142</Single>
  <Double>2.500000</Double>
  <Huge>1.5E20</Huge>
  <SetNames>[red,blue]</SetNames>
  <SetBits>5</SetBits>
  <Name>Pelk &amp; Co &lt;1&gt;</Name>
  <Fragment>
   <Extra a="1">
    <B>x</B>
   </Extra>
  </Fragment>
  <Lines>
   <Item Value="one"/>
   <Item Value=""/>
   <Item Value="three"/>
  </Lines>
  <Pairs>
   <Item Name="a" Value="1"/>
   <Item Name="b" Value="2"/>
  </Pairs>
  <Text>L1&#xd;
L2&#xd;
</Text>
  <Comma>x,"y z","q""r"</Comma>
  <Inner Label="in">
   <Count>3</Count>
  </Inner>
  <Items>
   <Item Value="1"/>
   <Item Value="1"/>
  </Items>
  <Arr>
   <A0>10</A0>
   <A1>20</A1>
   <A2>30</A2>
  </Arr>
  <Ratio>0.3</Ratio>
  <ReadOnly>99</ReadOnly>
 </Fixture>
</Korvex_XML>
)");
    EXPECT_EQ(Text(doc), golden);
}

TEST(XMLSerializer, FixtureReadsBack) {
    TFixture src;
    src.FItems.AddValue(4);
    src.FItems.AddValue(5);
    src.FRatio = 0.5;
    QDomDocument doc;
    TXMLSerializer s;
    s.XMLOut(src, NewRoot(doc));
    QDomDocument reparsed;
    ASSERT_TRUE(reparsed.setContent(XMLNodeText(doc, 1)));

    TFixture dst;
    dst.FHex = dst.FInt = 0;
    dst.FVersion = 0;
    dst.FBig = 0;
    dst.FColour = fcRed;
    dst.FFlag = false;
    dst.FShape = fsCircle;
    dst.FStamp = 0;
    dst.FSingle = dst.FDouble = dst.FHuge = dst.FRatio = 0;
    dst.FSetNames = dst.FSetBits = 0;
    dst.FName.clear();
    dst.FEmpty = QStringLiteral("kept");
    dst.FFragment.clear();
    dst.FLines.Clear();
    dst.FPairs.Clear();
    dst.FText.Clear();
    dst.FComma.Clear();
    dst.FInner = {};
    dst.FItems.AddValue(9);
    dst.FArr = {0, 0, 0};
    dst.FReadOnly = 1;
    s.XMLIn(dst, reparsed.documentElement());
    EXPECT_EQ(s.Error(), QString());

    EXPECT_EQ(dst.FHex, 26);
    EXPECT_EQ(dst.FVersion, 0x0105);
    EXPECT_EQ(dst.FInt, -7);
    EXPECT_EQ(dst.FBig, 1234567890123);
    EXPECT_EQ(dst.FColour, fcBlue);
    EXPECT_TRUE(dst.FFlag);
    EXPECT_EQ(dst.FShape, fsSquare);
    EXPECT_DOUBLE_EQ(dst.FStamp, src.FStamp) << "local time read back without a UTC shift";
    EXPECT_FLOAT_EQ(dst.FSingle, 3.142f);
    EXPECT_EQ(dst.FDouble, 2.5);
    EXPECT_EQ(dst.FHuge, 1.5e20);
    EXPECT_EQ(dst.FSetNames, src.FSetNames);
    EXPECT_EQ(dst.FSetBits, 5u);
    EXPECT_EQ(dst.FName, src.FName);
    EXPECT_EQ(dst.FEmpty, QStringLiteral("kept")) << "no node: the previous value stays";
    EXPECT_EQ(dst.FFragment, QStringLiteral("<Extra a=\"1\"><B>x</B></Extra>"));
    EXPECT_EQ(dst.FLines.Lines(), src.FLines.Lines());
    EXPECT_EQ(dst.FPairs.Lines(), src.FPairs.Lines());
    EXPECT_EQ(dst.FText.Lines(), src.FText.Lines());
    EXPECT_EQ(dst.FComma.Lines(), src.FComma.Lines());
    EXPECT_EQ(dst.FInner.Label, QStringLiteral("in"));
    EXPECT_EQ(dst.FInner.Count, 3);
    EXPECT_EQ(dst.FItems.Values(), (std::vector<int>{4, 5})) << "the list is cleared first";
    EXPECT_EQ(dst.FArr, (std::array<int, 3>{10, 20, 30}));
    EXPECT_EQ(dst.FRatio, 0.5);
    EXPECT_EQ(dst.FReadOnly, 1) << "a read-only property is not stored back";
}

// Each row writes one text at one node of an otherwise empty fixture element and
// reads it into a fixture with known values.
struct TFallbackRow {
    const char* Name;
    const char* Path;
    const char* Text;
    std::function<bool(const TFixture&)> Check;
};

class XMLReaderFallback : public ::testing::TestWithParam<TFallbackRow> {};

TEST_P(XMLReaderFallback, Row) {
    const TFallbackRow& row = GetParam();
    QDomDocument doc;
    QDomElement fixture = doc.createElement(QStringLiteral("Fixture"));
    NewRoot(doc).appendChild(fixture);
    WriteNodeValue(fixture, QString::fromUtf8(row.Path), QString::fromUtf8(row.Text));
    TFixture f;
    TXMLSerializer s;
    s.XMLIn(f, doc.documentElement());
    EXPECT_EQ(s.Error(), QString());
    EXPECT_TRUE(row.Check(f));
}

const TFixture kDefault;

INSTANTIATE_TEST_SUITE_P(
    Rows, XMLReaderFallback,
    ::testing::Values(
        TFallbackRow{"IntegerNotANumberIsMinusOne", "Int", "abc", [](const TFixture& f) { return f.FInt == -1; }},
        TFallbackRow{"IntegerHexDollar", "Int", "$1A", [](const TFixture& f) { return f.FInt == 26; }},
        TFallbackRow{"HexFieldReadsHexText", "Hex", "0x00FF", [](const TFixture& f) { return f.FHex == 255; }},
        TFallbackRow{"IntegerOutOfRangeIsMinusOne", "Int", "4294967296",
                     [](const TFixture& f) { return f.FInt == -1; }},
        TFallbackRow{"EnumNameAnyCase", "Colour/@Name", "GREEN",
                     [](const TFixture& f) { return f.FColour == fcGreen; }},
        TFallbackRow{"EnumUnknownNameUnchanged", "Colour/@Name", "purple",
                     [](const TFixture& f) { return f.FColour == fcBlue; }},
        TFallbackRow{"EnumOrdinalOutsideTypeUnchanged", "Shape", "7",
                     [](const TFixture& f) { return f.FShape == fsSquare; }},
        TFallbackRow{"EnumOrdinalNotANumberUnchanged", "Shape", "x",
                     [](const TFixture& f) { return f.FShape == fsSquare; }},
        TFallbackRow{"BooleanAnyCase", "Flag", "fALSE", [](const TFixture& f) { return !f.FFlag; }},
        TFallbackRow{"BooleanUnknownUnchanged", "Flag", "yes", [](const TFixture& f) { return f.FFlag; }},
        TFallbackRow{"FloatNotANumberIsZero", "Double", "1,5", [](const TFixture& f) { return f.FDouble == 0; }},
        TFallbackRow{"SingleBeyondRangeIsInfinite", "Single", "1e300",
                     [](const TFixture& f) { return std::isinf(f.FSingle) && f.FSingle > 0; }},
        TFallbackRow{"DateTimeWithZoneReadAsLocal", "Stamp", "2000-01-02T03:04:05.006Z",
                     [](const TFixture& f) {
                         return f.FStamp == rtl::EncodeDateTime(2000, 1, 2, 3, 4, 5, 6);
                     }},
        TFallbackRow{"FloatPointSeparator", "Double", "-0.125",
                     [](const TFixture& f) { return f.FDouble == -0.125; }},
        TFallbackRow{"DateTimeGarbageUnchanged", "Stamp", "yesterday",
                     [](const TFixture& f) { return f.FStamp == kDefault.FStamp; }},
        TFallbackRow{"DateTimeWithoutZone", "Stamp", "2000-01-02T03:04:05.006",
                     [](const TFixture& f) {
                         return f.FStamp == rtl::EncodeDateTime(2000, 1, 2, 3, 4, 5, 6);
                     }},
        TFallbackRow{"VersionText", "@Version", "1.A", [](const TFixture& f) { return f.FVersion == 0x010A; }},
        TFallbackRow{"VersionWithoutDot", "@Version", "1FF",
                     [](const TFixture& f) { return f.FVersion == 0x00FF; }},
        TFallbackRow{"SetUnknownNameUnchanged", "SetNames", "[red,pink]",
                     [](const TFixture& f) { return f.FSetNames == kDefault.FSetNames; }},
        TFallbackRow{"SetNumberNotANumberIsZero", "SetBits", "abc",
                     [](const TFixture& f) { return f.FSetBits == 0; }},
        TFallbackRow{"SetBitsBeyondTypeDropped", "SetBits", "255",
                     [](const TFixture& f) { return f.FSetBits == 7; }},
        TFallbackRow{"IntegerAsChildOrAttribute", "@Int", "12", [](const TFixture& f) { return f.FInt == 12; }},
        TFallbackRow{"StringsCommaMissingUnchanged", "Other", "1",
                     [](const TFixture& f) { return f.FComma.Lines() == kDefault.FComma.Lines(); }}),
    [](const ::testing::TestParamInfo<TFallbackRow>& info) { return std::string(info.param.Name); });

TEST(XMLSerializer, ValueRowsOfTheFormatTable) {
    TFixture f;
    f.FVersion = 0;
    f.FStamp = 0;
    f.FName.clear();
    QDomDocument doc;
    TXMLSerializer s;
    s.XMLOut(f, NewRoot(doc));
    const QDomElement e = doc.documentElement().firstChildElement(QStringLiteral("Fixture"));
    EXPECT_FALSE(e.hasAttribute(QStringLiteral("Version"))) << "version 0 writes no node";
    EXPECT_TRUE(e.firstChildElement(QStringLiteral("Stamp")).isNull()) << "date-time 0 writes no node";
    EXPECT_TRUE(e.firstChildElement(QStringLiteral("Name")).isNull()) << "empty text writes no node";
}

TEST(XMLSerializer, ListOfFiveReadsThreeItems) {
    TFixture f;
    for (int v : {1, 2, 3, 4, 5})
        f.FItems.AddValue(v);
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QStringLiteral(
        "<R><Fixture><Items><Item Value=\"7\"/><Other Value=\"0\"/><Item Value=\"8\"/>"
        "<Item Value=\"9\"/></Items></Fixture></R>")));
    TXMLSerializer s;
    s.XMLIn(f, doc.documentElement());
    EXPECT_EQ(f.FItems.Values(), (std::vector<int>{7, 8, 9}));
}

TEST(XMLSerializer, StructuralErrorsRaiseOutsideMembers) {
    TFixInner inner;
    QDomDocument doc;
    TXMLSerializer s;
    try {
        s.XMLOut(inner, NewRoot(doc));
        FAIL() << "expected an error";
    } catch (const EXMLError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No node specified for \"TFixInner\""));
    }
    TFixList list;
    list.AddValue(1);
    try {
        s.XMLOut(list, NewRoot(doc));
        FAIL() << "expected an error";
    } catch (const EXMLError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No node specified for \"TFixList\""));
    }
}

// A class whose middle member raises: the error is recorded with the class and
// member name, the members before it are written, the ones after it are not.
struct TBroken {
    int FFirst = 1;
    int FLast = 3;
    int Bad() const { throw std::runtime_error("device gone"); }
    static const TXMLTypeInfo& StaticXMLType() {
        static const TXMLTypeInfo info = TXMLTypeBuilder<TBroken>("TBroken")
                                             .Attribute({"Broken"})
                                             .Field("FFirst", &TBroken::FFirst, {"First"})
                                             .ReadOnlyProperty("Bad", &TBroken::Bad, {"Bad"})
                                             .Build();
        return info;
    }
};

TEST(XMLSerializer, MemberErrorIsRecordedAndEndsTheObject) {
    TBroken b;
    QDomDocument doc;
    TXMLSerializer s;
    s.XMLOut(b, NewRoot(doc));
    EXPECT_EQ(s.Error(), QStringLiteral("Error in TBroken.Bad: device gone"));
    EXPECT_EQ(ReadNodeValueDef(doc.documentElement(), QStringLiteral("Broken/First"), {}), QStringLiteral("1"));
}

TEST(XMLSerializer, ObjCopyAndXMLString) {
    TFixture a;
    a.FInt = 42;
    a.FItems.AddValue(3);
    TFixture b;
    EXPECT_EQ(TXMLSerializer::ObjCopy(a, b), QString());
    EXPECT_EQ(b.FInt, 42);
    EXPECT_EQ(b.FItems.Values(), (std::vector<int>{3}));
    TFixInner inner{QStringLiteral("z"), 2};
    EXPECT_EQ(TXMLSerializer::XMLString(inner),
              QStringLiteral("<Korvex_XML Label=\"z\">\n  <Count>2</Count>\n</Korvex_XML>\n"));
}

TEST(XMLSerializer, ItemClassMustBeTheListsClass) {
    TClassNameList::Instance().RegisterClass(TFixInner::StaticXMLType(), QStringLiteral("FixInner"));
    TClassNameList::Instance().RegisterClass(TFixItem::StaticXMLType(), QStringLiteral("FixItem"));
    TFixList list;
    EXPECT_FALSE(list.AddItem(QStringLiteral("FixItem")).IsNull());
    EXPECT_TRUE(list.AddItem(QStringLiteral("Unknown")).IsNull());
    try {
        list.AddItem(QStringLiteral("FixInner"));
        FAIL() << "expected an error";
    } catch (const EXMLError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TFixInner is not a valid class for TFixList"));
    }
    const auto items = TClassNameList::Instance().GetInheritedClasses(TXMLListObjectBase::StaticXMLType());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].first, QStringLiteral("FixItem"));
}

} // namespace korvex
