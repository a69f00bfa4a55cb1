/*
 * Edits a text object's font, colour and wording through a modal dialog that works on its own
 * copies. The constructor takes the copies and OnInitDialog fills the controls from them. From
 * then on each control's handler changes one part of the copy and pushes the result to the text
 * box, either as a newly created font or as a colour pair. OnOK hands the copies back through the
 * text object's setters, so that object must outlive the dialog.
 */
#include "DialogTextEdit.h"
#include <vector>
#include "core/Language.h"
#include "core/SkinMessageBox.h"

// Indexed by CDialogTextEdit::Style, so the order of the names is fixed by that enum.
CString g_strTextStyleNames[4];

namespace
{
const LPCTSTR kSection = _T("Text Editor");
const int kSmallestSize = 8;
const int kSizeCount = 35; // 8 .. 42
const int kRegularWeight = 400;
const int kBoldWeight = 700;
} // namespace

// GDI lists a vertical variant of a font under the same name with a leading "@", so the first
// character is enough to tell. A missing record is refused as well.
BOOL CTextFaceComboBox::IncludeFont(const _tagOXLBFONTINFO* pFontInfo)
{
    return pFontInfo != NULL && pFontInfo->m_lf.lfFaceName[0] != _T('@');
}

BOOL CTextFaceComboBox::InitializeComboBox()
{
    // The owner must be known before the base call, since IncludeFont is consulted through it as
    // soon as the list is filled.
    m_listBox.SetOwnerCombo(this);
    return COXFontComboBox::InitializeComboBox();
}

BEGIN_MESSAGE_MAP(CDialogTextEdit, CDialog)
    ON_CBN_SELCHANGE(IDC_TEXT_FACE, &CDialogTextEdit::OnFaceChanged)
    ON_CBN_SELCHANGE(IDC_TEXT_STYLE, &CDialogTextEdit::OnStyleChanged)
    ON_CBN_SELCHANGE(IDC_TEXT_SIZE, &CDialogTextEdit::OnSizeChanged)
    ON_BN_CLICKED(IDC_TEXT_STRIKE, &CDialogTextEdit::OnStrikeOut)
    ON_BN_CLICKED(IDC_TEXT_UNDERLINE, &CDialogTextEdit::OnUnderline)
    ON_BN_CLICKED(IDC_TEXT_COLOR, &CDialogTextEdit::OnColorButton)
    ON_EN_CHANGE(IDC_TEXT_BOX, &CDialogTextEdit::OnTextChanged)
END_MESSAGE_MAP()

CDialogTextEdit::CDialogTextEdit(CGDIText* pText, CWnd* pParent)
    : CDialog(IDD_TEXT_EDIT, pParent), m_crText(0), m_crBack(0xFFFFFF), m_pText(pText), m_hPreviewFont(NULL)
{
    // Without a text object the font stays all zero, the text empty and the colour black.
    memset(&m_logFont, 0, sizeof(m_logFont));
    if (m_pText != NULL)
    {
        m_logFont = m_pText->m_logFont;
        m_strText = m_pText->m_strText;
        m_crText = m_pText->m_crColor & 0xFFFFFF;
    }
    // Inverts each colour channel and drops the unused top byte: text 0x0000FF (red) gets the
    // background 0xFFFF00 (cyan).
    m_crBack = ~m_crText & 0xFFFFFF;
}

CDialogTextEdit::~CDialogTextEdit()
{
    if (m_hPreviewFont != NULL) ::DeleteObject(m_hPreviewFont);
}

// Only a weight of exactly 700 counts as bold; an upright font of weight 600 shows as Regular.
int CDialogTextEdit::StyleOf(const LOGFONTW& font)
{
    if (font.lfWeight == kBoldWeight) return font.lfItalic ? kBoldItalic : kBold;
    return font.lfItalic ? kItalic : kRegular;
}

// Selects the font into a memory DC and asks GDI what it really picked. The result is empty when
// the font or the DC cannot be created, which SelectFace treats as having no substitute.
CString CDialogTextEdit::DrawnFace(const LOGFONTW& font)
{
    CString face;
    HFONT hFont = ::CreateFontIndirectW(&font);
    if (hFont == NULL) return face;
    HDC hDC = ::CreateCompatibleDC(NULL);
    if (hDC != NULL)
    {
        HGDIOBJ old = ::SelectObject(hDC, hFont);
        // The family of the font file GDI chose; the face it reports is the requested one when it
        // substituted another for it.
        const UINT size = ::GetOutlineTextMetricsW(hDC, 0, NULL);
        // The first call only asks for the size needed. It returns 0 for a font without outline
        // metrics, such as a raster font, and the name then comes from GetTextFace below.
        if (size >= sizeof(OUTLINETEXTMETRICW))
        {
            std::vector<BYTE> metrics(size);
            OUTLINETEXTMETRICW* otm = reinterpret_cast<OUTLINETEXTMETRICW*>(metrics.data());
            if (::GetOutlineTextMetricsW(hDC, size, otm) == size)
            {
                // The names follow the record, each at an offset from its start.
                const UINT_PTR offset = reinterpret_cast<UINT_PTR>(otm->otmpFamilyName);
                // The name must start behind the fixed record and inside the buffer, and wcsnlen
                // stops at the buffer's end even without a terminator. With size 1000 and offset
                // 300, at most (1000 - 300) / 2 = 350 characters are read.
                if (offset >= sizeof(OUTLINETEXTMETRICW) && offset < size)
                    face = CString(reinterpret_cast<LPCWSTR>(metrics.data() + offset),
                                   static_cast<int>(wcsnlen(reinterpret_cast<LPCWSTR>(metrics.data() + offset),
                                                            (size - offset) / sizeof(wchar_t))));
            }
        }
        wchar_t name[LF_FACESIZE] = {};
        if (face.IsEmpty() && ::GetTextFaceW(hDC, LF_FACESIZE, name) > 0) face = name;
        ::SelectObject(hDC, old);
        ::DeleteDC(hDC);
    }
    ::DeleteObject(hFont);
    return face;
}

void CDialogTextEdit::SelectFace()
{
    if (m_faceCombo.SelectFont(m_logFont.lfFaceName) != CB_ERR) return;
    // A face the system does not list (a new text's default face is absent from most systems) is
    // drawn in another one: the list shows that face, which OK then keeps.
    const CString drawn = DrawnFace(m_logFont);
    // If the substitute is not listed either, the font keeps the face it came with.
    if (drawn.IsEmpty() || m_faceCombo.SelectFont(drawn) == CB_ERR) return;
    CString selected;
    m_faceCombo.GetLBText(m_faceCombo.GetCurSel(), selected);
    // The name is copied from the list entry, so the font and the list agree. lstrcpynW cuts it to
    // 31 characters plus the terminator, the room lfFaceName has.
    lstrcpynW(m_logFont.lfFaceName, selected, LF_FACESIZE);
}

void CDialogTextEdit::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TEXT_FACE, m_faceCombo);
    DDX_Control(pDX, IDC_TEXT_BOX, m_textBox);
    DDX_Control(pDX, IDC_TEXT_STYLE, m_styleCombo);
    DDX_Control(pDX, IDC_TEXT_SIZE, m_sizeCombo);
    DDX_Control(pDX, IDC_TEXT_COLOR, m_colorButton);
    DDX_Control(pDX, IDC_TEXT_STRIKE, m_strikeCheck);
    DDX_Control(pDX, IDC_TEXT_UNDERLINE, m_underlineCheck);
}

BOOL CDialogTextEdit::OnInitDialog()
{
    CDialog::OnInitDialog();

    m_faceCombo.SetSaveRestoreMRU(TRUE);
    SelectFace();

    // A LOGFONT height may be negative (character height) or positive (cell height). The sign is
    // dropped for the lookup, so -24 selects the entry 24.
    const int height = m_logFont.lfHeight < 0 ? -m_logFont.lfHeight : m_logFont.lfHeight;
    for (int i = 0; i < kSizeCount; ++i)
    {
        CString text;
        text.Format(_T("%d"), kSmallestSize + i);
        const int index = m_sizeCombo.AddString(text);
        // The number is kept as item data, so the lookup below and OnSizeChanged do not depend on
        // the position of an entry in the list.
        m_sizeCombo.SetItemData(index, static_cast<DWORD_PTR>(kSmallestSize + i));
    }
    // A height outside 8 to 42 matches nothing: no size is selected, and the font keeps its height
    // until the user picks one.
    for (int i = 0; i < m_sizeCombo.GetCount(); ++i)
        if (static_cast<int>(m_sizeCombo.GetItemData(i)) == height) m_sizeCombo.SetCurSel(i);

    g_strTextStyleNames[kRegular] = GetLangSectionString(kSection, 11054, _T("Regular"));
    g_strTextStyleNames[kItalic] = GetLangSectionString(kSection, 11055, _T("Italic"));
    g_strTextStyleNames[kBold] = GetLangSectionString(kSection, 11056, _T("Bold"));
    g_strTextStyleNames[kBoldItalic] = GetLangSectionString(kSection, 11057, _T("Bold Italic"));
    // Entries must stay in this order, because the list index is used directly as a Style value
    // here and in OnStyleChanged. A sorted combo box would mix up the styles.
    for (const CString& name : g_strTextStyleNames) m_styleCombo.AddString(name);
    m_styleCombo.SetCurSel(StyleOf(m_logFont));

    m_underlineCheck.SetCheck(m_logFont.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
    m_strikeCheck.SetCheck(m_logFont.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);

    m_textBox.SetWindowText(m_strText);
    RefreshPreviewFont();

    // The picker posts BN_CLICKED, which reaches OnColorButton once the dialog runs.
    m_colorButton.SetColor(m_crText);
    ApplyColours();

    SetWindowSkin(m_hWnd, "Dialog");
    ExcludeWindowFromSkin(m_textBox.m_hWnd);
    ExcludeWindowFromSkin(m_colorButton.m_hWnd);

    ApplyLanguage();
    return TRUE;
}

void CDialogTextEdit::ApplyLanguage()
{
    SetWindowText(GetLangKeyString(kSection, _T("Caption"), _T("Text Editor")));
    SetDlgItemText(IDOK, GetLangString(4000, _T("OK")));
    SetDlgItemText(IDCANCEL, GetLangString(4002, _T("Cancel")));
    SetDlgItemText(IDC_TEXT_PREVIEW_GROUP, GetLangSectionString(kSection, 11050, _T("Preview:")));
    // A group box takes "&" for a mnemonic mark; this text means the character itself.
    CString fontGroup = GetLangSectionString(kSection, 11051, _T("Font & Effect:"));
    fontGroup.Replace(_T("&"), _T("&&"));
    SetDlgItemText(IDC_TEXT_FONT_GROUP, fontGroup);
    SetDlgItemText(IDC_TEXT_FACE_LABEL, GetLangSectionString(kSection, 11052, _T("Font:")));
    SetDlgItemText(IDC_TEXT_STYLE_LABEL, GetLangSectionString(kSection, 11053, _T("Style:")));
    SetDlgItemText(IDC_TEXT_SIZE_LABEL, GetLangSectionString(kSection, 11058, _T("Size:")));
    SetDlgItemText(IDC_TEXT_STRIKE, GetLangSectionString(kSection, 11059, _T("Strike")));
    SetDlgItemText(IDC_TEXT_UNDERLINE, GetLangSectionString(kSection, 11060, _T("Underline")));
}

// Builds the new font before touching the old one, so a failure leaves the box with the font it
// has. WM_SETFONT does not pass ownership: the dialog keeps the handle, and deletes it at the next
// refresh or in the destructor.
void CDialogTextEdit::RefreshPreviewFont()
{
    HFONT font = ::CreateFontIndirectW(&m_logFont);
    if (font == NULL) return;
    m_textBox.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // The old font goes only once the box no longer uses it.
    if (m_hPreviewFont != NULL) ::DeleteObject(m_hPreviewFont);
    m_hPreviewFont = font;
}

void CDialogTextEdit::ApplyColours()
{
    m_textBox.SetTextColor(m_crText, TRUE);
    m_textBox.SetBkColor(m_crBack, TRUE);
}

void CDialogTextEdit::OnFaceChanged()
{
    const int index = m_faceCombo.GetCurSel();
    if (index == CB_ERR) return;
    CString face;
    m_faceCombo.GetLBText(index, face);
    if (face.IsEmpty()) return;
    lstrcpynW(m_logFont.lfFaceName, face, LF_FACESIZE);
    RefreshPreviewFont();
}

// The index is a Style value: 3 (bold italic) gives weight 700 with italic on, 1 gives 400 with
// italic on. Any other weight the font came with is replaced at this point.
void CDialogTextEdit::OnStyleChanged()
{
    const int index = m_styleCombo.GetCurSel();
    if (index == CB_ERR) return;
    m_logFont.lfWeight = (index == kBold || index == kBoldItalic) ? kBoldWeight : kRegularWeight;
    m_logFont.lfItalic = (index == kItalic || index == kBoldItalic) ? TRUE : FALSE;
    RefreshPreviewFont();
}

// Stores the size as a positive height, which GDI takes as the cell height.
void CDialogTextEdit::OnSizeChanged()
{
    const int index = m_sizeCombo.GetCurSel();
    if (index == CB_ERR) return;
    m_logFont.lfHeight = static_cast<LONG>(m_sizeCombo.GetItemData(index));
    RefreshPreviewFont();
}

void CDialogTextEdit::OnStrikeOut()
{
    m_logFont.lfStrikeOut = m_strikeCheck.GetCheck() == BST_CHECKED ? TRUE : FALSE;
    RefreshPreviewFont();
}

void CDialogTextEdit::OnUnderline()
{
    m_logFont.lfUnderline = m_underlineCheck.GetCheck() == BST_CHECKED ? TRUE : FALSE;
    RefreshPreviewFont();
}

// The background is derived again with the text colour, so the two stay complementary.
void CDialogTextEdit::OnColorButton()
{
    m_crText = m_colorButton.GetColor() & 0xFFFFFF;
    m_crBack = ~m_crText & 0xFFFFFF;
    ApplyColours();
}

// Keeps the copy current with every edit, so OnOK need not read the box.
void CDialogTextEdit::OnTextChanged() { m_textBox.GetWindowText(m_strText); }

// Ends the dialog itself instead of calling the base handler. Without a text object it still
// returns IDOK but writes nothing. Cancel has no handler here, so the base class closes the dialog
// and the copies are dropped.
void CDialogTextEdit::OnOK()
{
    if (m_pText != NULL)
    {
        m_pText->SetColor(m_crText);
        m_pText->SetLogFont(m_logFont);
        m_pText->SetText(m_strText);
    }
    EndDialog(IDOK);
}
