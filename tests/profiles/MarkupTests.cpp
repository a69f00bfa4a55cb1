// The XML reader against a table of documents: parse result, last error, and a walk through
// the tree with the attribute values read on the way.
#include <gtest/gtest.h>

#include <string>

#include "profiles/Markup.h"

namespace
{

// Steps separated by '|': "F:name" FindElement succeeds ("F:" with no name), "!F:name" it fails,
// "E"/"!E" EnterElement succeeds/fails, "L"/"!L" LeaveElement, "A:name=value" GetAttribute.
::testing::AssertionResult Walk(CMarkup& xml, const std::wstring& script)
{
    size_t start = 0;
    // An empty script runs no step and counts as success. The test for start <= size lets a
    // trailing '|' through as an empty last step: "F:a|" ends in "bad step" instead of passing
    // silently.
    while (start <= script.size() && !script.empty())
    {
        size_t end = script.find(L'|', start);
        if (end == std::wstring::npos) end = script.size();
        const std::wstring step = script.substr(start, end - start);
        start = end + 1;
        bool ok = true;
        // rfind with position 0 tries the match at the start of the step alone, so this is a
        // starts-with test.
        if (step.rfind(L"F:", 0) == 0)
        {
            ok = xml.FindElement(step.size() > 2 ? step.substr(2).c_str() : NULL);
        }
        else if (step.rfind(L"!F:", 0) == 0)
        {
            // The name is passed as it stands: a bare "!F:" asks for an empty name, where "F:"
            // passes NULL.
            ok = !xml.FindElement(step.substr(3).c_str());
        }
        else if (step == L"E")
        {
            ok = xml.EnterElement();
        }
        else if (step == L"!E")
        {
            ok = !xml.EnterElement();
        }
        else if (step == L"L")
        {
            ok = xml.LeaveElement();
        }
        else if (step == L"!L")
        {
            ok = !xml.LeaveElement();
        }
        else if (step.rfind(L"A:", 0) == 0)
        {
            // The first '=' splits the step: "A:x=1" gives eq 3, name "x" and expected "1". Later
            // '=' signs belong to the value, but a value cannot hold '|'. An empty expected value
            // also matches an attribute that is missing.
            const size_t eq = step.find(L'=');
            const std::wstring name = step.substr(2, eq - 2), expected = step.substr(eq + 1);
            const CString value = xml.GetAttribute(name.c_str());
            if (expected != value.GetString())
            {
                return ::testing::AssertionFailure() << "attribute " << std::string(name.begin(), name.end())
                                                     << " read \"" << CStringA(value).GetString() << "\"";
            }
        }
        else
        {
            return ::testing::AssertionFailure() << "bad step";
        }
        if (!ok) return ::testing::AssertionFailure() << "step " << CStringA(step.c_str()).GetString() << " failed";
        if (end == script.size()) break;
    }
    return ::testing::AssertionSuccess();
}

struct MarkupCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold nothing
    // but letters, digits and underscores.
    const char* name;
    const wchar_t* document;
    bool parses;
    const wchar_t* error; // expected last error when the parse fails
    const wchar_t* walk;  // steps after a successful parse
};

// Errors are compared as whole strings, element name included. In
// GreaterThanInsideQuotesEndsStartTag the '>' after "1" closes the start tag, so the later "/>"
// does not, and the result is the same error as for MissingEndTag. EntitiesDecoded pins a single
// pass: "&amp;lt;" becomes "&lt;" and stays so, while "&#65;" and the unfinished "&lt" are kept as
// written.
const MarkupCase kCases[] = {
    {"DeclarationOnly", L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n", false, L"Element tag not found", L""},
    {"EmptyText", L"", false, L"", L""},
    {"TextOnly", L"no markup at all", false, L"Element tag not found", L""},
    {"SpecialNodesSkipped",
     L"<?xml version=\"1.0\"?><!-- first -->\r\n<!DOCTYPE a [ <!ENTITY e \"x>y\"> ]>\r\n"
     L"<a><!-- inside --><?pi data?><b x=\"1\"/><![CDATA[<c y='0'/>]]><!DOCTYPE q><c y='2'/></a>",
     true, L"", L"F:a|E|F:b|A:x=1|F:c|A:y=2|!F:c"},
    {"CommentWithSingleDash", L"<!- short form -->\r\n<a k=\"v\"/>", true, L"", L"F:a|A:k=v"},
    {"ChildOnlyAfterEnter", L"<a><b/></a>", true, L"", L"!F:b|F:a|E|F:b"},
    {"TextBetweenElementsSkipped", L"<a>text<b x=\"1\"/>more</a>", true, L"", L"F:a|E|F:b|A:x=1"},
    {"MismatchedEndTag", L"<a></b>", false, L"End tag does not correspond to a", L""},
    {"PrefixOfNameIsNoMatch", L"<ab></a>", false, L"End tag does not correspond to ab", L""},
    {"EndTagWithSpace", L"<a></a >", true, L"", L"F:a"},
    {"EndTagWithExtraToken", L"<a></a extra>", true, L"", L"F:a"},
    {"GreaterThanInsideQuotesEndsStartTag", L"<a x=\"1>2\"/>", false, L"Element tag not found", L""},
    {"UnquotedAttribute", L"<a x=1 y=\"2\"/>", true, L"", L"F:a|A:x=|A:y=2"},
    {"EntitiesDecoded", L"<a v=\"a&amp;b&#65;\" w=\"&lt;&gt;&apos;&quot;\" d=\"&amp;lt;\" t=\"x&lt\"/>", true, L"",
     L"F:a|A:v=a&b&#65;|A:w=<>'\"|A:d=&lt;|A:t=x&lt"},
    {"QuotesAndSpaces", L"<a one = 'x y' two=\"z\" three=''/>", true, L"", L"F:a|A:one=x y|A:two=z|A:three=|A:four="},
    {"FirstOfTwoEqualNames", L"<a k=\"1\" k=\"2\"/>", true, L"", L"F:a|A:k=1"},
    {"NamesMatchWhole", L"<e value_list_count=\"3\" value=\"v\"/>", true, L"",
     L"F:e|A:value=v|A:value_list_count=3|A:value_list=|A:val="},
    {"AttributeNamedLikeElement", L"<format format=\"mp4\" ext=\"m4v\"/>", true, L"",
     L"F:format|A:format=mp4|A:ext=m4v"},
    {"ForwardOnly", L"<r><a/><x/><b/></r>", true, L"", L"F:r|E|F:a|F:b|!F:x"},
    {"BackwardNotFound", L"<r><a/><x/><b/></r>", true, L"", L"F:r|E|F:b|!F:a"},
    {"AnyNameTakesNextSibling", L"<r><a n=\"1\"/><x n=\"2\"/></r>", true, L"", L"F:r|E|F:|A:n=1|F:|A:n=2|!F:"},
    {"LeaveContinuesAfterElement", L"<r><a><x/></a><b/><a q=\"2\"/></r>", true, L"",
     L"F:r|E|F:a|E|F:x|L|F:b|F:a|A:q=2|L|!L"},
    {"EnterRemembersChild", L"<r><a/><b/></r>", true, L"", L"F:r|E|F:a|L|E|F:b"},
    {"EnterWithoutCurrent", L"<r/>", true, L"", L"!E|!L|A:x="},
    {"TrailingJunkIgnored", L"<a z=\"1\"/><<<>>\"unclosed <b", true, L"", L"F:a|A:z=1|!F:b"},
    {"MissingEndTag", L"<a><b/>", false, L"Element tag not found", L""},
    {"EndTagCut", L"<a></", false, L"End tag not completed for element a", L""},
    {"EndTagNameCut", L"<a></a", false, L"End tag not completed for element a", L""},
    {"QuotedTagName", L"<a><\"b\"/></a>", false, L"Tag starts with quote", L""},
    {"AbruptEnd", L"<a><", false, L"Abrupt end within tag", L""},
    {"StartTagNotClosed", L"<a x=\"1\"", false, L"End of tag not found", L""},
    {"UnterminatedInstruction", L"<a><?pi </a>", false, L"Invalid node", L""},
    {"UnterminatedComment", L"<!-- never ends <a/>", false, L"Invalid node", L""},
    {"ShortSpecialNode", L"<!", false, L"Invalid node", L""},
};

class MarkupTable : public ::testing::TestWithParam<MarkupCase>
{
};

TEST_P(MarkupTable, ParsesAndWalks)
{
    const MarkupCase& c = GetParam();
    CMarkup xml;
    EXPECT_EQ(c.parses, xml.SetDocument(c.document));
    if (c.parses)
    {
        EXPECT_TRUE(Walk(xml, c.walk));
    }
    else
    {
        // The reader is new for each row, which matters because a message outlives later
        // successful parses.
        EXPECT_STREQ(c.error, xml.GetError().GetString());
        // A refused document must leave no elements behind, not even those read before the error.
        EXPECT_FALSE(xml.FindElement(NULL));
        EXPECT_TRUE(xml.GetAttribute(L"x").IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, MarkupTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MarkupCase>& info) { return std::string(info.param.name); });

// Nested(2) gives <a d="0"><a d="1"></a></a>. The d value is the level, so a walk can tell one "a"
// from the next.
std::wstring Nested(int depth)
{
    std::wstring text;
    for (int i = 0; i < depth; ++i) text += L"<a d=\"" + std::to_wstring(i) + L"\">";
    for (int i = 0; i < depth; ++i) text += L"</a>";
    return text;
}

TEST(Markup, DeepNestingRefusedCleanly)
{
    CMarkup xml;
    EXPECT_FALSE(xml.SetDocument(Nested(10000).c_str()));
    EXPECT_STREQ(L"Element a nested too deeply", xml.GetError().GetString());
    EXPECT_FALSE(xml.FindElement(L"a"));
    // One level above the limit is refused, and NestingUpToTheLimitWalks accepts the limit itself;
    // together they fix the exact boundary.
    EXPECT_FALSE(xml.SetDocument(Nested(CMarkup::MAX_NESTING + 1).c_str()));
}

TEST(Markup, NestingUpToTheLimitWalks)
{
    CMarkup xml;
    ASSERT_TRUE(xml.SetDocument(Nested(CMarkup::MAX_NESTING).c_str()));
    for (int i = 0; i < CMarkup::MAX_NESTING; ++i)
    {
        ASSERT_TRUE(xml.FindElement(L"a")) << i;
        ASSERT_EQ(std::to_wstring(i), xml.GetAttribute(L"d").GetString());
        ASSERT_TRUE(xml.EnterElement());
    }
    // The last EnterElement went into the innermost element, which has no children to find.
    EXPECT_FALSE(xml.FindElement(NULL));
}

TEST(Markup, ManyElementsGrowTheRecords)
{
    // Short elements: far more records than the initial length / 64 + 8.
    std::wstring text = L"<r>";
    // An element takes 10 to 13 characters, which makes the whole text 63897 characters long. The
    // initial length is then 63897 / 64 + 8 = 1006 records for 5001 elements, so the records must
    // grow during the parse.
    for (int i = 0; i < 5000; ++i) text += L"<i n=\"" + std::to_wstring(i) + L"\"/>";
    text += L"</r>";
    CMarkup xml;
    ASSERT_TRUE(xml.SetDocument(text.c_str()));
    ASSERT_TRUE(xml.FindElement(L"r"));
    ASSERT_TRUE(xml.EnterElement());
    for (int i = 0; i < 5000; ++i)
    {
        ASSERT_TRUE(xml.FindElement(L"i"));
        // The number shows that growing neither lost, repeated nor reordered an element.
        ASSERT_EQ(std::to_wstring(i), xml.GetAttribute(L"n").GetString());
    }
    EXPECT_FALSE(xml.FindElement(L"i"));
}

TEST(Markup, ErrorSurvivesLaterParseAndResetRestartsWalk)
{
    CMarkup xml;
    EXPECT_FALSE(xml.SetDocument(L"<a></b>"));
    ASSERT_TRUE(xml.SetDocument(L"<a><b k=\"1\"/></a>"));
    // A successful parse does not clear the message, so GetError says something about a document
    // only after SetDocument has failed on it.
    EXPECT_STREQ(L"End tag does not correspond to a", xml.GetError().GetString());
    ASSERT_TRUE(Walk(xml, L"F:a|E|F:b|A:k=1"));
    // A new document starts again at the document level.
    ASSERT_TRUE(xml.SetDocument(L"<c/>"));
    // The reader stood at b inside a before this parse. Now the old tree is gone, the failed
    // search for a does not use up c, and "!L" shows that no element is entered.
    EXPECT_TRUE(Walk(xml, L"!F:a|F:c|!L"));
    // NULL is refused like bad text, and the document loaded before it is dropped as well.
    EXPECT_FALSE(xml.SetDocument(NULL));
    EXPECT_FALSE(xml.FindElement(NULL));
}

TEST(Markup, ConstructedReaderIsEmpty)
{
    CMarkup xml;
    EXPECT_FALSE(xml.FindElement(NULL));
    EXPECT_FALSE(xml.EnterElement());
    EXPECT_FALSE(xml.LeaveElement());
    EXPECT_TRUE(xml.GetAttribute(L"a").IsEmpty());
    EXPECT_TRUE(xml.GetError().IsEmpty());
}

} // namespace

TEST(Markup, ATokenMatchesOnlyAWholeName)
{
    struct Case
    {
        const wchar_t* document;
        // Indexes of the first and the last character of the name, both inclusive: in "<value>"
        // the '<' is 0, so the name runs from 1 to 5.
        int begin, end;
        const wchar_t* name;
        bool matches;
    };
    // The name looked for may go on after the token's text with '=', '/', '[' or a space and still
    // match. A '_' continues the name, so "value" and "value_list_count" differ in both
    // directions. Case counts too.
    const Case cases[] = {
        {L"<value a='1'>", 1, 5, L"value", true},
        {L"<value a='1'>", 1, 5, L"value_list_count", false},
        {L"<value_list_count>", 1, 16, L"value", false},
        {L"<value>", 1, 5, L"value=", true},
        {L"<value>", 1, 5, L"value/", true},
        {L"<value>", 1, 5, L"value[2]", true},
        {L"<value>", 1, 5, L"value x", true},
        {L"<value>", 1, 5, L"Value", false},
        {L"<val>", 1, 3, L"value", false},
        {L"<value>", 1, 5, NULL, false},
    };
    for (const Case& c : cases)
    {
        // Filled by position, so the order of Token's fields matters: first index, last index,
        // then the index just after the name.
        CMarkup::Token token = {c.begin, c.end, c.end + 1, false};
        EXPECT_EQ(c.matches, token.Matches(c.document, c.name)) << c.document << " / " << (c.name ? c.name : L"NULL");
    }
}
