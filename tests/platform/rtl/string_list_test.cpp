#include "platform/rtl/string_list.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace korvex::rtl;

TEST(StringList, NameValueAccess) {
    TStringList l;
    l.Add("Alpha=1");
    l.Add("plain line");
    l.Add("Beta=x=y");
    l.Add("=no name");
    EXPECT_EQ(l.Values("ALPHA"), "1") << "names ignore case";
    EXPECT_EQ(l.Values("beta"), "x=y") << "the value runs from the first separator";
    EXPECT_EQ(l.Values("gamma"), "");
    EXPECT_EQ(l.IndexOfName("Beta"), 2);
    EXPECT_EQ(l.IndexOfName("plain line"), -1) << "a line without '=' has no name";
    EXPECT_EQ(l.IndexOfName(""), 3);
    EXPECT_EQ(l.Names(1), "");
    EXPECT_EQ(l.ValueFromIndex(1), "");
    EXPECT_EQ(l.Names(2), "Beta");

    l.SetValue("alpha", "2");
    EXPECT_EQ(l.Strings(0), "alpha=2") << "replaced in place";
    l.SetValue("Gamma", "3");
    EXPECT_EQ(l.Strings(4), "Gamma=3") << "a new name is appended";
    l.SetValue("BETA", "");
    EXPECT_EQ(l.IndexOfName("Beta"), -1) << "an empty value removes the name";
    EXPECT_EQ(l.Count(), 4);
    l.SetValue("missing", "");
    EXPECT_EQ(l.Count(), 4);
    l.SetValueFromIndex(0, "");
    EXPECT_EQ(l.Strings(0), "plain line");

    TStringList cs;
    cs.SetCaseSensitive(true);
    cs.Add("Key=1");
    EXPECT_EQ(cs.Values("key"), "");
    EXPECT_EQ(cs.IndexOf("key=1"), -1);
    EXPECT_EQ(l.IndexOf("PLAIN LINE"), 0);
}

TEST(StringList, EditingAndBounds) {
    TStringList l;
    l.Add("b");
    l.Insert(0, "a");
    l.Insert(2, "c");
    EXPECT_EQ(l.Lines(), QStringList({"a", "b", "c"}));
    l.Exchange(0, 2);
    l.Delete(1);
    EXPECT_EQ(l.Lines(), QStringList({"c", "a"}));
    l.Add("B");
    l.Sort();
    EXPECT_EQ(l.Lines(), QStringList({"a", "B", "c"}));
    EXPECT_THROW(l.Strings(3), std::out_of_range);
    EXPECT_THROW(l.Delete(-1), std::out_of_range);
    EXPECT_THROW(l.Insert(5, "x"), std::out_of_range);
}

TEST(StringList, TextLines) {
    TStringList l;
    l.SetText("one\r\ntwo\nthree\rfour\r\n");
    EXPECT_EQ(l.Lines(), QStringList({"one", "two", "three", "four"}));
    EXPECT_EQ(l.Text(), "one\r\ntwo\r\nthree\r\nfour\r\n");
    l.SetText("a\r\n\r\nb");
    EXPECT_EQ(l.Lines(), QStringList({"a", "", "b"}));
    l.SetText("");
    EXPECT_EQ(l.Count(), 0);
    EXPECT_EQ(l.Text(), "");
}

TEST(StringList, CommaAndDelimitedText) {
    struct {
        const char* Name;
        const char* Text;
        QStringList Lines;
    } const rows[] = {
        {"plain", "a,b,c", {"a", "b", "c"}},
        {"blanks separate", "a b,c", {"a", "b", "c"}},
        {"quoted", "\"c d\",\"say \"\"hi\"\"\"", {"c d", "say \"hi\""}},
        {"empty items", "a,,b,", {"a", "", "b", ""}},
        {"blanks around", "  a , b  ", {"a", "b"}},
        {"empty text", "", {}},
    };
    for (const auto& r : rows) {
        TStringList l;
        l.SetCommaText(r.Text);
        EXPECT_EQ(l.Lines(), r.Lines) << r.Name;
    }
    TStringList l(QStringList({"x", "two words", "q\"uote", ""}));
    EXPECT_EQ(l.CommaText(), "x,\"two words\",\"q\"\"uote\",");
    TStringList back;
    back.SetCommaText(l.CommaText());
    EXPECT_EQ(back, l);
    EXPECT_EQ(TStringList(QStringList({""})).CommaText(), "\"\"");

    TStringList strict;
    strict.SetDelimiter(u';');
    strict.SetStrictDelimiter(true);
    strict.SetDelimitedText("a b;c");
    EXPECT_EQ(strict.Lines(), QStringList({"a b", "c"}));
    EXPECT_EQ(strict.DelimitedText(), "\"a b\";c");
}
