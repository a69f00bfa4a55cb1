// Random markup from the dialect's vocabulary, and mutations of well-formed examples, measured
// and drawn at several wrap widths with random style sheets: nothing may crash or hang. The seed
// is fixed and printed, so a failing input replays; a watchdog ends the run when one input does
// not finish (a bound for hangs, not for speed).
#include "ToolTipTestSupport.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "widgets/ownerdraw/html/CPPHtmlDrawer.h"
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>

using testsupport::MemoryCanvas;

namespace
{

// Vocabulary for RandomTag, picked by rng() % std::size. One generator feeds tags, words and
// sheets in a fixed order, so adding or removing an entry here or in the tables below shifts the
// inputs that follow under the same seed. A failing input replays only against the tables it was
// found with.
const wchar_t* const kTags[] = {
    L"b",     L"/b",      L"i",        L"/i",       L"em",  L"/em",     L"u",      L"/u",      L"s",       L"strike",
    L"/s",    L"font",    L"/font",    L"hr",       L"br",  L"/br",     L"t",      L"left",    L"center",  L"/center",
    L"right", L"justify", L"/justify", L"baseline", L"top", L"vcenter", L"middle", L"bottom",  L"bmp",     L"icon",
    L"ilst",  L"string",  L"body",     L"/body",    L"h1",  L"/h1",     L"h2",     L"h3",      L"h6",      L"code",
    L"pre",   L"/pre",    L"big",      L"small",    L"sub", L"sup",     L"span",   L"/span",   L"a",       L"/a",
    L"table", L"/table",  L"tr",       L"/tr",      L"td",  L"/td",     L"indent", L"/indent", L"unknown",
};
const wchar_t* const kAttributes[] = {
    L"size",    L"face",    L"color",   L"style",       L"weight",      L"bkgnd",    L"width",
    L"height",  L"href",    L"msg",     L"class",       L"idres",       L"iddll",    L"srcdll",
    L"index",   L"cx",      L"cy",      L"speed",       L"mask",        L"hotstyle", L"file",
    L"handle",  L"colspan", L"rowspan", L"cellpadding", L"cellspacing", L"border",   L"bordercolor",
    L"bgcolor", L"align",   L"valign",  L"effect",      L"background",
};
// Any value can land on any attribute, so a colour may become a width. The numbers include both
// ends of a 32-bit int and 99999999999999999999, which does not fit even an unsigned 64-bit
// integer; "#12345" has a digit count between those of "#f00" and "#ff0000". RandomSheet draws its
// property values from here too.
const wchar_t* const kValues[] = {
    L"0",
    L"1",
    L"3",
    L"-1",
    L"-2147483648",
    L"2147483647",
    L"99999999999999999999",
    L"50%",
    L"-50%",
    L"200%",
    L"10pt",
    L"2em",
    L"3ex",
    L"1in",
    L"2cm",
    L"5mm",
    L"3pc",
    L"12px",
    L"+4",
    L"#ff0000",
    L"#f00",
    L"#12345",
    L"red",
    L"transparent",
    L"buttonface",
    L"Tahoma",
    L"",
    L"\"quoted value\"",
    L"'x'",
    L"bold",
    L"italic",
    L"center",
    L"http://example.invalid",
    L"F1",
    L"ubsi",
    L"6",
    L"double",
    L"0x7fffffff",
};
const wchar_t* const kWords[] = {
    L"word",
    L"a",
    L"lorem ipsum dolor",
    L"&nbsp;",
    L"&lt;",
    L"&amp;",
    L"&copy;",
    L"&bogus;",
    L"<<",
    L"<",
    L">",
    L"\t",
    L"\n",
    L"\r\n",
    L" ",
    L"-",
    L"verylongwordwithoutanybreakcharacteratallthatgoesonandon",
    L"x.y,z!q:r;s",
    L"\x00e9\x4e2d\x0416",
    L"%",
    L"=",
};
// Starting points for Mutate. Adjacent literals join, so the table example is one string written
// in three pieces; a comma between them would split it into separate, broken examples.
const wchar_t* const kExamples[] = {
    L"<b>Bold</b> and <i>italic</i><br><font color=red size=14pt face=Tahoma>big red</font><hr width=50%>",
    L"<table border=1 cellpadding=3 cellspacing=2><tr><td colspan=2 bgcolor=#ffff00>span</td></tr>"
    L"<tr><td width=40>a</td><td "
    L"rowspan=2>b</td></tr><tr><td>c<table><tr><td>nested</td></tr></table></td></tr></table>",
    L"<center><h2>Title</h2></center><justify>Some long text that is going to wrap over several lines.</justify>",
    L"<a href=\"http://example.invalid\">link</a> <a msg=\"F1\">help</a><t>tab<t=3>x<br=2>y",
    L"<span class=cpp-comment>comment</span><indent size=20>indented<sub>sub</sub><sup>sup</sup></indent>",
};

std::wstring RandomTag(std::mt19937& rng)
{
    std::wstring tag = L"<";
    tag += kTags[rng() % std::size(kTags)];
    // One tag in four carries a value on its own name, the form the drawer reads in "<br=2>" or
    // "<t=3>".
    if (rng() % 4 == 0) tag += L"=" + std::wstring(kValues[rng() % std::size(kValues)]);
    const int attributes = static_cast<int>(rng() % 4);
    for (int i = 0; i < attributes; ++i)
    {
        tag += L" ";
        tag += kAttributes[rng() % std::size(kAttributes)];
        if (rng() % 5 != 0)
        {
            tag += L"=";
            tag += kValues[rng() % std::size(kValues)];
        }
    }
    // One tag in ten keeps no closing bracket, so whatever piece comes next runs into it.
    if (rng() % 10 != 0) tag += L">";
    return tag;
}

// Joins 1 to 40 pieces: on average half are tags, and a sixth each are words, nested openings and
// runs of "<". Nothing balances the tags, so closing tags without an opening are common.
std::wstring RandomMarkup(std::mt19937& rng)
{
    std::wstring text;
    const int pieces = 1 + static_cast<int>(rng() % 40);
    for (int i = 0; i < pieces; ++i)
    {
        switch (rng() % 6)
        {
            case 0:
            case 1:
            case 2: text += RandomTag(rng); break;
            case 3: text += kWords[rng() % std::size(kWords)]; break;
            case 4:
            {
                // Adds 0 to 39 levels that this piece does not close. Several such pieces can
                // follow one another, so the nesting of one input may go well beyond 39.
                const int depth = static_cast<int>(rng() % 40);
                const wchar_t* open = rng() % 2 ? L"<table><tr><td>" : L"<b><i><font size=+1>";
                for (int d = 0; d < depth; ++d) text += open;
                break;
            }
            default: text += std::wstring(rng() % 8, L'<'); break;
        }
    }
    return text;
}

std::wstring Mutate(std::mt19937& rng, std::wstring text)
{
    const int edits = 1 + static_cast<int>(rng() % 6);
    // An earlier edit can remove the whole text, and rng() % text.size() would then divide by
    // zero; hence the test for empty before each edit.
    for (int i = 0; i < edits && !text.empty(); ++i)
    {
        const size_t at = rng() % text.size();
        switch (rng() % 5)
        {
            // erase stops at the end of the string, so a count larger than what is left is no
            // error; "at" itself is below the size.
            case 0: text.erase(at, rng() % 12); break;                           // cut
            case 1: text.insert(at, RandomTag(rng)); break;                      // unbalanced tag
            case 2: text.insert(at, std::wstring(1 + rng() % 5, L'<')); break;   // "<" runs
            case 3: text.insert(at, kValues[rng() % std::size(kValues)]); break; // numbers where words were
            default: text = text.substr(0, at); break;                           // cut short
        }
    }
    return text;
}

std::wstring RandomSheet(std::mt19937& rng)
{
    static const wchar_t* const selectors[] = {L"body", L"h1", L"hr",           L"a:link", L"a:hover", L"table",
                                               L"tr",   L"td", L".cpp-comment", L"pre",    L"sub"};
    static const wchar_t* const properties[] = {
        L"font-size",       L"font-family",  L"color",        L"background-color", L"font-weight", L"text-align",
        L"vertical-align",  L"border-width", L"border-style", L"text-transform",   L"margin",      L"padding",
        L"text-decoration", L"width",        L"height"};
    // The fixed body rule comes first, so each sheet names Tahoma before the random rules, which
    // may name body again. Properties and values are drawn independently, giving declarations such
    // as "color:50%".
    std::wstring sheet = L"body {font-family:Tahoma; font-size:10pt}\r\n";
    const int rules = static_cast<int>(rng() % 6);
    for (int r = 0; r < rules; ++r)
    {
        sheet += selectors[rng() % std::size(selectors)];
        sheet += L" {";
        const int declarations = 1 + static_cast<int>(rng() % 4);
        for (int d = 0; d < declarations; ++d)
        {
            sheet += properties[rng() % std::size(properties)];
            sheet += L":";
            sheet += kValues[rng() % std::size(kValues)];
            sheet += L"; ";
        }
        sheet += L"}\r\n";
    }
    return sheet;
}

// Ends the process when one input runs longer than the bound, naming the input.
class Watchdog
{
public:
    // The thread starts inside this initializer and reads the other members at once. It works
    // because m_thread is declared last, so the mutex, the condition and the flags are already
    // built; keep it last.
    explicit Watchdog(std::chrono::seconds bound) : m_bound(bound), m_thread([this] { Watch(); }) {}
    // Setting the flag under the mutex means that Watch either sees it before it waits or is woken
    // by the notification. The lock is released before join, since Watch needs the mutex to leave
    // its loop.
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    // Restarts the clock for the next input. The bound covers everything up to the next Begin or
    // the destructor, so in the first test it spans all three wrap widths of one input.
    void Begin(int input)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_input = input;
        m_started = std::chrono::steady_clock::now();
    }

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_done)
        {
            // Wakes each second to look at the clock, so a hang is reported up to about a second
            // after the bound. The wait releases the mutex, which lets Begin in.
            m_wake.wait_for(lock, std::chrono::seconds(1));
            // m_input is -1 until the first Begin, when m_started holds no real time yet; the test
            // for it keeps setup work from being counted.
            if (!m_done && m_input >= 0 && std::chrono::steady_clock::now() - m_started > m_bound)
            {
                std::fprintf(stderr, "watchdog: input %d did not finish within %d s\n", m_input,
                             static_cast<int>(m_bound.count()));
                std::fflush(stderr);
                ::ExitProcess(3);
            }
        }
    }

    std::chrono::seconds m_bound;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    int m_input = -1;
    std::chrono::steady_clock::time_point m_started;
    std::thread m_thread;
};

// Each call uses a new drawer, so no state is carried over from an earlier input or width. The
// ASSERT macros return from this helper alone; a caller that wants to stop must check
// HasFatalFailure.
void MeasureAndDraw(const std::wstring& html, const std::wstring& sheet, int wrap, MemoryCanvas& canvas)
{
    CPPHtmlDrawer drawer;
    drawer.LoadStyleSheet(sheet);
    drawer.SetWrapWidth(wrap);
    SIZE size = {};
    drawer.MeasureHtml(canvas.dc(), html.c_str(), size);
    ASSERT_GE(size.cx, 0);
    ASSERT_GE(size.cy, 0);
    // Widths 0 and 1 are left out of the upper bound. The extra pixel is the one the drawer adds
    // to a measured size, so wrap 212 allows 213.
    if (wrap > 1)
    {
        ASSERT_LE(size.cx, wrap + 1);
    }
    drawer.DrawMeasuredHtml(canvas.dc(), RECT{0, 0, canvas.width(), canvas.height()});
    // Draws again into a rectangle of the measured size, held to 2000 each way because hostile
    // sizes can make the measured one enormous.
    drawer.DrawMeasuredHtml(canvas.dc(), RECT{0, 0, std::min<int>(size.cx, 2000), std::min<int>(size.cy, 2000)});
}

TEST(HtmlFuzz, RandomAndMutatedMarkupNeverCrashesOrHangs)
{
    // Printed in decimal, as 3534861. Input N depends on every draw before it, so replaying it
    // means running the loop from 0.
    const unsigned seed = 0x35F00D;
    std::printf("HtmlFuzz seed %u\n", seed);
    std::mt19937 rng(seed);
    MemoryCanvas canvas(320, 240);
    Watchdog watchdog(std::chrono::seconds(60));
    for (int input = 0; input < 240; ++input)
    {
        // Every third input, 80 of the 240, is a mutated example; the others are built from
        // scratch.
        const std::wstring html =
            input % 3 == 0 ? Mutate(rng, kExamples[rng() % std::size(kExamples)]) : RandomMarkup(rng);
        const std::wstring sheet = RandomSheet(rng);
        watchdog.Begin(input);
        for (int wrap : {0, 1, 212})
        {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " input " << input << " wrap " << wrap);
            MeasureAndDraw(html, sheet, wrap, canvas);
            if (HasFatalFailure()) return;
        }
    }
}

TEST(HtmlFuzz, HugeCountsAndLongWordsStayBounded)
{
    MemoryCanvas canvas(320, 240);
    const std::wstring longWord(3000, L'w');
    // Counts and sizes at or past the int limit, which must not be carried out literally: two
    // billion line breaks would not finish. With wrap 212, MeasureAndDraw also demands that the
    // huge indent and the 3000-letter word, which has no place to break, stay within 213 pixels.
    const std::wstring cases[] = {
        L"a<br=2147483647>b<br=99999999999>c<t=2147483647>d<t=-5>e",
        L"<hr width=2147483647 size=2147483647><hr width=-100%>",
        L"<table><tr><td colspan=2147483647 rowspan=-4 width=2147483647 height=2147483647>x</td></tr></table>",
        L"<indent size=2147483647>" + longWord,
        L"<font size=2147483647>big</font><font size=-2147483648>small</font>",
        L"<center>" + longWord + L"</center>",
    };
    for (const std::wstring& html : cases)
        for (int wrap : {0, 1, 212})
        {
            // The first 60 characters are enough to tell the cases apart and keep the long word
            // out of the trace.
            SCOPED_TRACE(testing::Message()
                         << "wrap " << wrap << " input "
                         << std::string(html.begin(), html.begin() + std::min<size_t>(html.size(), 60)));
            MeasureAndDraw(html, L"body {font-family:Tahoma; font-size:10pt}", wrap, canvas);
        }
}

// The same generators, but drawn through a tooltip window: each input is loaded into the tip's own
// drawer, shown, pumped until idle and painted.
TEST(HtmlFuzz, SomeInputsShowInARealTip)
{
    const unsigned seed = 0x7135;
    std::printf("HtmlFuzz tip seed %u\n", seed);
    std::mt19937 rng(seed);
    tiptest::TipOwner owner(testsupport::HostOptions().Popup().Topmost().Visible().At(200, 200, 200, 100));
    ASSERT_TRUE(owner.m_hWnd != nullptr);
    tiptest::ShowableTip<CPPToolTip> tip;
    ASSERT_TRUE(tip.Create(&owner, TRUE));
    Watchdog watchdog(std::chrono::seconds(60));
    const int wraps[] = {0, 1, 212};
    for (int input = 0; input < 30; ++input)
    {
        const std::wstring html =
            input % 3 == 0 ? Mutate(rng, kExamples[rng() % std::size(kExamples)]) : RandomMarkup(rng);
        SCOPED_TRACE(testing::Message() << "seed " << seed << " input " << input);
        watchdog.Begin(input);
        tip.GetDrawer().LoadStyleSheet(RandomSheet(rng));
        // The width follows the same input % 3 as the choice of markup, so mutated examples are
        // shown with wrap 0 and random markup with 1 or 212.
        tip.GetDrawer().SetWrapWidth(wraps[input % 3]);
        struToolInfo tool;
        tool.sTooltip = html.c_str();
        tip.Hide();
        tip.ShowAt(POINT{300, 300}, owner.m_hWnd, tool);
        ASSERT_TRUE(testsupport::PumpUntilIdle());
        tip.PaintTip(nullptr, 50);
    }
    tip.Hide();
}

} // namespace
