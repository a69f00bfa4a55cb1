#pragma once
// The text editor: one text overlay's face, style, size, strike-out, underline, colour and text,
// edited on copies with a live preview in the text box (the text in its font and colour on the
// complementary colour). Only OK writes back into the text object.
#include <afxwin.h>
#include "ColorPicker.h"
#include "DialogTextEditIds.h"
#include "GDIText.h"
#include "widgets/toolkit/OXCoolComboBox.h"
#include "widgets/toolkit/OXCoolCtrl.h"
#include "widgets/toolkit/OXEdit.h"
#include "widgets/toolkit/OXFontComboBox.h"

// The four style names (Regular, Italic, Bold, Bold Italic), refreshed from the language file
// whenever a text editor opens.
extern CString g_strTextStyleNames[4];

// The text editor's face list: the font list without the sideways ("@") faces of East Asian fonts,
// which would turn an overlay's text on its side.
class CTextFaceComboBox : public COXFontComboBox
{
public:
    BOOL IncludeFont(const _tagOXLBFONTINFO* pFontInfo) override;
    // The list asks this combo box about every font from its first filling on.
    BOOL InitializeComboBox() override;
};

class CDialogTextEdit : public CDialog
{
public:
    enum Style
    {
        kRegular = 0,
        kItalic = 1,
        kBold = 2,
        kBoldItalic = 3
    };

    CDialogTextEdit(CGDIText* pText, CWnd* pParent = NULL);
    ~CDialogTextEdit() override;

    // The style entry a logical font shows.
    static int StyleOf(const LOGFONTW& font);
    // The face GDI draws a logical font in: its own face, or the one the system puts in place of a
    // face it does not have.
    static CString DrawnFace(const LOGFONTW& font);

    LOGFONTW m_logFont;
    COLORREF m_crText;
    COLORREF m_crBack;
    COXCoolCtrl<CTextFaceComboBox> m_faceCombo;
    CGDIText* m_pText;
    CString m_strText;
    COXCoolCtrl<COXEdit> m_textBox;
    COXCoolComboBox m_styleCombo;
    COXCoolComboBox m_sizeCombo;
    CColorPicker m_colorButton;
    COXCoolCtrl<CButton> m_strikeCheck;
    COXCoolCtrl<CButton> m_underlineCheck;
    HFONT m_hPreviewFont;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnFaceChanged();
    afx_msg void OnStyleChanged();
    afx_msg void OnSizeChanged();
    afx_msg void OnStrikeOut();
    afx_msg void OnUnderline();
    afx_msg void OnColorButton();
    afx_msg void OnTextChanged();
    DECLARE_MESSAGE_MAP()

    void RefreshPreviewFont();
    void ApplyColours();
    void ApplyLanguage();
    void SelectFace();
};
