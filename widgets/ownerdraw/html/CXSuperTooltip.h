// CXSuperTooltip - tips of one fixed look built from a structured description: a bold header,
// plain body lines (indented under a header), an optional bold footer that may hold markup (a
// help link), optional images, separator rules in a darker shade of the background and a soft
// shadow. Each built tip becomes a tool of the tooltip window this class derives from.
#pragma once
#include "CPPToolTip.h"

// What a super tip shows, filled by the caller.
struct struSuperTipInfo
{
    CWnd* pWnd = nullptr;                 // the tool window: the tip shows over it
    UINT nToolId = 0;                     // the tool record's id
    UINT nBehaviour = 13;                 // struToolInfo behaviour bits: show again, keep over the tool, links
    int nWidth = 0;                       // wrap width in pixels; 0 means 212
    CString sHeader;                      // plain text, bold first line
    CString sBody = L"must not be empty"; // plain text; line feeds separate lines
    CString sFooter;                      // bold last part; markup allowed
    BOOL bHeaderRule = FALSE;             // a rule after the header instead of an empty line
    BOOL bFooterRule = FALSE;             // a rule before the footer instead of a line break
    UINT nBodyImage = 0;                  // bitmap resource left of the body; 0 none
    UINT nFooterImage = 0;                // image strip whose first 16 x 16 frame goes left of the footer; 0 none
    UINT nVirtualKeyCode = 0;
    UINT nVirtualKeyParam = 0;
    COLORREF rgbBegin = RGB(0xFF, 0xFF, 0xFF); // top of the shade; base of the header rule
    COLORREF rgbMid = 0xF6F2F2;
    COLORREF rgbEnd = 0xE0D4D4; // bottom of the shade; base of the footer rule
    COLORREF rgbText = RGB(0, 0, 0);
};

class CXSuperTooltip : public CPPToolTip
{
public:
    enum
    {
        kSuperTip = 0,  // header, body, footer, images
        kHeaderOnly = 1 // a plain tip of the header's text
    };
    static constexpr int kDefaultWidth = 212;

    CXSuperTooltip();
    ~CXSuperTooltip() override;

    BOOL Create(CWnd* pParentWnd, BOOL bBalloon = TRUE);
    // The look all super tips share; BuildHtml applies it again before every tip.
    void InitDefaults();
    // Builds the tip, adds it as a tool of info's window and answers its HTML (empty: nothing was
    // added). Carriage returns in the record's texts become spaces.
    CString BuildHtml(struSuperTipInfo& info);
    // The body's lines as markup.
    CString FormatBody(const struSuperTipInfo& info) const;
    // The text up to its first line feed, trimmed; answers the characters consumed with the line feed.
    static int ReadLine(LPCWSTR text, CString& line);

    // The kind of tip BuildHtml makes (kSuperTip or kHeaderOnly); others add nothing.
    int m_nTipKind = kSuperTip;

protected:
    DECLARE_MESSAGE_MAP()
};
